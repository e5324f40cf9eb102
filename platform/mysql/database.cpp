/*
 * Opens and closes the MySQL connection and tells connection failures from statement errors.
 * SetConnected combines the object's own settings with those of an optional option file, applies
 * them to a new handle and stores it in handle_ only once the connect has succeeded. Options have
 * to be set between mysql_init and mysql_real_connect, which fixes the order of the steps.
 */
#include "platform/mysql/database.h"

#include <errmsg.h>
#include <mysql.h>
#include <mysqld_error.h>
#include <strings.h>

#include <algorithm>

#include "platform/mysql/option_file.h"
#include "platform/windows/file_services.h"

namespace {

// Server errors that say the server, not the statement, failed.
constexpr unsigned kServerFailures[] = {
    ER_DISK_FULL,         ER_OPEN_AS_READONLY,     ER_OUTOFMEMORY,          ER_OUT_OF_SORTMEMORY,
    ER_CON_COUNT_ERROR,   ER_OUT_OF_RESOURCES,     ER_SERVER_SHUTDOWN,      ER_NORMAL_SHUTDOWN,
    ER_GOT_SIGNAL,        ER_SHUTDOWN_COMPLETE,    ER_FORCING_CLOSE,        ER_RECORD_FILE_FULL,
    ER_ABORTING_CONNECTION, ER_NET_READ_ERROR_FROM_PIPE, ER_NET_FCNTL_ERROR, ER_NET_PACKETS_OUT_OF_ORDER,
    ER_NET_UNCOMPRESS_ERROR, ER_NET_READ_ERROR,    ER_NET_READ_INTERRUPTED, ER_NET_ERROR_ON_WRITE,
    ER_NET_WRITE_INTERRUPTED, ER_NEW_ABORTING_CONNECTION, ER_TOO_MANY_USER_CONNECTIONS, ER_LOCK_WAIT_TIMEOUT,
    ER_LOCK_DEADLOCK,     ER_USER_LIMIT_REACHED,   ER_OPTION_PREVENTS_STATEMENT, ER_QUERY_INTERRUPTED,
    ER_READ_ONLY_MODE,    ER_CONNECTION_KILLED};

// The option of each TLS key of an option file.
mysql_option TlsOption(const std::string& key) {
  // A key not listed here ends up as the TLS version, so a further key needs its own line before
  // the last return.
  if (key == "ssl") return MYSQL_OPT_SSL_ENFORCE;
  if (key == "ssl-ca") return MYSQL_OPT_SSL_CA;
  if (key == "ssl-capath") return MYSQL_OPT_SSL_CAPATH;
  if (key == "ssl-cert") return MYSQL_OPT_SSL_CERT;
  if (key == "ssl-cipher") return MYSQL_OPT_SSL_CIPHER;
  if (key == "ssl-crl") return MYSQL_OPT_SSL_CRL;
  if (key == "ssl-crlpath") return MYSQL_OPT_SSL_CRLPATH;
  if (key == "ssl-key") return MYSQL_OPT_SSL_KEY;
  if (key == "ssl-verify-server-cert") return MYSQL_OPT_SSL_VERIFY_SERVER_CERT;
  return MYSQL_OPT_TLS_VERSION;
}

void SetTls(MYSQL* mysql, const std::string& key, const std::string& value) {
  const mysql_option option = TlsOption(key);
  if (option == MYSQL_OPT_SSL_ENFORCE || option == MYSQL_OPT_SSL_VERIFY_SERVER_CERT) {
    // Only "0", "off" and "false" switch the option off, the words in any case; an empty value
    // switches it on. The library reads these two options through a my_bool pointer and the rest
    // as text.
    const my_bool on = value != "0" && strcasecmp(value.c_str(), "off") != 0 && strcasecmp(value.c_str(), "false") != 0;
    mysql_options(mysql, option, &on);
  } else {
    mysql_options(mysql, option, value.c_str());
  }
}

void SetSeconds(MYSQL* mysql, mysql_option option, const std::string& text) {
  // Empty text and zero both leave the library's own timeout in force. Text that does not start
  // with a number makes stoul throw.
  if (text.empty()) return;
  const unsigned seconds = static_cast<unsigned>(std::stoul(text));
  if (seconds) mysql_options(mysql, option, &seconds);
}

}  // namespace

bool EmySQLDatabaseError::IsConnectionFailure() const {
  // Client library errors all count as connection failures; server errors count only when listed
  // above, so a syntax error gives false.
  if (ErrorCode >= CR_MIN_ERROR && ErrorCode <= CR_MAX_ERROR) return true;
  return std::find(std::begin(kServerFailures), std::end(kServerFailures), ErrorCode) != std::end(kServerFailures);
}

TmySQLDatabase::~TmySQLDatabase() { SetConnected(false); }

std::string TmySQLDatabase::Param(const std::string& key) const {
  for (const std::string& line : Params) {
    std::size_t eq = line.find('=');
    // The length test rejects a shorter key: "Time=5" matches the first four letters of "TIMEOUT"
    // but is not that entry. The first matching line wins.
    if (eq != std::string::npos && strncasecmp(line.c_str(), key.c_str(), eq) == 0 && key.size() == eq)
      return line.substr(eq + 1);
  }
  return "";
}

void TmySQLDatabase::RaiseError() const {
  throw EmySQLDatabaseError(mysql_error(handle_), mysql_errno(handle_));
}

void TmySQLDatabase::SetConnected(bool connected) {
  // Asking for the present state does nothing, so the destructor may call this whether or not a
  // connection is open.
  if (connected == Connected()) return;
  if (!connected) {
    mysql_close(handle_);
    handle_ = nullptr;
    return;
  }
  // A missing option file is no error; it just contributes no settings.
  const TmySQLOptionFile file =
      !OptionFile.empty() && FileExists(OptionFile) ? ReadMySQLOptionFile(OptionFile, OptionGroup) : TmySQLOptionFile{};
  MYSQL* mysql = mysql_init(nullptr);
  if (!mysql) throw EmySQLDatabaseError("Out of memory");
  if (ConnectOptions.count(TmySQLConnectOption::coCompress)) mysql_options(mysql, MYSQL_OPT_COMPRESS, nullptr);
  SetSeconds(mysql, MYSQL_OPT_CONNECT_TIMEOUT, Param("TIMEOUT"));
  SetSeconds(mysql, MYSQL_OPT_READ_TIMEOUT, Param("READ_TIMEOUT"));
  SetSeconds(mysql, MYSQL_OPT_WRITE_TIMEOUT, Param("WRITE_TIMEOUT"));
  // MySQL's latin1 is Windows-1252, the encoding of the program's texts.
  mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "latin1");
  for (const auto& [key, value] : file.tls) SetTls(mysql, key, value);

  const std::string portText = Param("Port");
  // Port 0 lets the library choose its default.
  const unsigned port = portText.empty() ? 0 : static_cast<unsigned>(std::stoul(portText));
  auto orNull = [](const std::string& s) { return s.empty() ? nullptr : s.c_str(); };
  // An empty host is the local machine, whatever the environment names.
  const std::string& host = Host.empty() ? std::string("localhost") : Host;
  // The object's own user and password take precedence over the file's, each independently.
  const std::string& user = UserName.empty() ? file.user : UserName;
  const std::string& password = UserPassword.empty() ? file.password : UserPassword;
  if (!mysql_real_connect(mysql, host.c_str(), orNull(user), orNull(password), orNull(DatabaseName), port,
                          orNull(file.socket), 0)) {
    // Message and code are copied before mysql_close, which frees the handle they are read from.
    EmySQLDatabaseError error(mysql_error(mysql), mysql_errno(mysql));
    mysql_close(mysql);
    throw error;
  }
  handle_ = mysql;
  // Counts successful connects only; closing and failed attempts leave it unchanged.
  ++generation_;
}
