/*
 * Extracts a user, password, socket and TLS settings from an option file. The file's permissions
 * are checked before its contents are read. Lines are then walked in order, with a flag telling
 * whether the current group counts; KeyOf and ValueOf normalise both sides of an entry, and Take
 * stores it or drops an unlisted key.
 */
#include "platform/mysql/option_file.h"

#include <algorithm>
#include <string_view>

#include "platform/mysql/database.h"
#include "platform/runtime/strings.h"
#include "platform/windows/file_services.h"

namespace {

// Names must be lower case with dashes, the form KeyOf produces, or they will never match.
constexpr std::string_view kTlsKeys[] = {"ssl",        "ssl-ca",  "ssl-capath", "ssl-cert",
                                         "ssl-cipher", "ssl-crl", "ssl-crlpath", "ssl-key",
                                         "ssl-verify-server-cert", "tls-version"};

// Keys are written with "-" or "_" and in any case.
std::string KeyOf(std::string_view text) {
  // "SSL_CA" becomes "ssl-ca". Only ASCII letters are folded.
  std::string key(Trim(std::string(text)));
  for (char& c : key) c = c == '_' ? '-' : static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  return key;
}

// A value, quoted or not: escapes are read, and an unquoted value ends at a "#" comment.
std::string ValueOf(std::string_view text) {
  std::string raw = Trim(std::string(text));
  // A zero quote means an unquoted value; the loop then starts at the first character instead of
  // after the quote.
  const char quote = !raw.empty() && (raw[0] == '\'' || raw[0] == '"') ? raw[0] : 0;
  std::string value;
  for (std::size_t i = quote ? 1 : 0; i < raw.size(); ++i) {
    const char c = raw[i];
    if (quote && c == quote) break;
    if (!quote && c == '#') break;
    if (c == '\\' && i + 1 < raw.size()) {
      // The escaped character is consumed here, so \" does not close a quoted value and \# does
      // not start a comment. An unknown escape yields the character itself.
      const char e = raw[++i];
      value += e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 's' ? ' ' : e;
      continue;
    }
    value += c;
  }
  return quote ? value : Trim(value);
}

void Take(TmySQLOptionFile& options, const std::string& key, std::string value, bool bare) {
  if (key == "user") options.user = std::move(value);
  else if (key == "password") options.password = std::move(value);
  else if (key == "socket") options.socket = std::move(value);
  else if (std::find(std::begin(kTlsKeys), std::end(kTlsKeys), key) != std::end(kTlsKeys)) {
    auto same = [&](const auto& entry) { return entry.first == key; };
    // Removing the earlier entry keeps one pair per key, placed where it was last set.
    options.tls.erase(std::remove_if(options.tls.begin(), options.tls.end(), same), options.tls.end());
    options.tls.emplace_back(key, bare ? "1" : std::move(value));
  }
}

}  // namespace

TmySQLOptionFile ReadMySQLOptionFile(const std::string& path, const std::string& group) {
  if (IsWritableByOthers(path))
    throw EmySQLDatabaseError("The option file '" + path + "' can be changed by other users; it is refused");
  std::string bytes;
  if (const TOSError error = ReadWholeFile(path, bytes))
    throw EmySQLDatabaseError("Cannot read the option file '" + path + "'. " + SysErrorMessage(error));

  TmySQLOptionFile options;
  // Entries ahead of the first group header are ignored.
  bool inGroup = false;
  TStringList lines;
  lines.SetText(bytes);
  for (const std::string& raw : lines) {
    const std::string line = Trim(raw);
    if (line.empty() || line[0] == '#' || line[0] == ';' || line[0] == '!') continue;
    if (line[0] == '[') {
      // The wanted group goes through KeyOf too, so "My_App" matches [my-app].
      const std::string name = KeyOf(line.substr(1, line.find(']') - 1));
      inGroup = name == "client" || name == KeyOf(group);
      continue;
    }
    if (!inGroup) continue;
    // Only the first "=" splits the line: password=a=b gives "a=b".
    const std::size_t equals = line.find('=');
    Take(options, KeyOf(line.substr(0, equals)), equals == std::string::npos ? "" : ValueOf(line.substr(equals + 1)),
         equals == std::string::npos);
  }
  return options;
}
