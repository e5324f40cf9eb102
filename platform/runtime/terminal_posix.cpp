/*
 * Recodes Windows-1252 text with iconv into the character set of the environment's locale, then
 * writes and flushes it. The character set is looked up once per process; if iconv has no such
 * conversion, the bytes go out unchanged.
 */
#include "platform/runtime/terminal.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <cerrno>

namespace {

std::string TerminalCodeset() {
  std::string codeset = "UTF-8";
  locale_t locale = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
  if (locale != static_cast<locale_t>(0)) {
    // The name belongs to the locale, so it is copied before the locale is freed.
    if (const char* name = nl_langinfo_l(CODESET, locale); name && *name) codeset = name;
    freelocale(locale);
  }
  return codeset;
}

std::string Convert(const std::string& text) {
  static const std::string target = TerminalCodeset() + "//TRANSLIT";
  iconv_t cd = iconv_open(target.c_str(), "CP1252");
  if (cd == reinterpret_cast<iconv_t>(-1)) return text;
  std::string out;
  std::string input = text;
  char* in = input.data();
  std::size_t inLeft = input.size();
  char buffer[1024];
  while (inLeft > 0) {
    char* o = buffer;
    std::size_t outLeft = sizeof buffer;
    std::size_t done = iconv(cd, &in, &inLeft, &o, &outLeft);
    out.append(buffer, sizeof buffer - outLeft);
    // E2BIG only means that the buffer is full, and the next pass continues. After another error
    // one input byte is skipped, so the loop cannot stall.
    if (done == static_cast<std::size_t>(-1) && errno != E2BIG) {
      out += '?';  // a byte the terminal cannot show
      ++in;
      --inLeft;
    }
  }
  iconv_close(cd);
  return out;
}

}  // namespace

void WriteToTerminal(std::FILE* stream, const std::string& text) {
  std::string converted = Convert(text);
  std::fwrite(converted.data(), 1, converted.size(), stream);
  std::fflush(stream);
}
