#include "tests/support/test_locale.h"

#include <gnu/libc-version.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

// The C library's newlocale does not free the list it makes of the folders
// of LOCPATH (glibc 2.36): that leak is not the program's.
extern "C" const char* __lsan_default_suppressions() { return "leak:__argz_add_sep\n"; }

namespace {

// Compiled locales belong to the C library that made them.
std::string LocaleFolder() {
  return (fs::path(ZIBALTO_TESTDB_DIR).parent_path() / "test-locales" / (std::string("glibc-") + gnu_get_libc_version()))
      .string();
}

// Builds the locale once; test programs running side by side each build into
// a folder of their own and the first to finish puts its copy in place.
void BuildLocale(const std::string& name) {
  const fs::path folder = LocaleFolder();
  if (fs::exists(folder / name)) return;
  const std::size_t dot = name.find('.');
  if (dot == std::string::npos) throw std::runtime_error("a test locale names its charmap: " + name);
  fs::create_directories(folder);
  std::string work = (folder / ".build-XXXXXX").string();
  if (!mkdtemp(work.data())) throw std::runtime_error("cannot make a folder for the test locale " + name);
  const std::string log = work + "/localedef.log";
  const std::string command = "localedef -i '" + name.substr(0, dot) + "' -f '" + name.substr(dot + 1) + "' '" +
                              work + "/" + name + "' >'" + log + "' 2>&1";
  const int status = std::system(command.c_str());
  std::error_code ignored;
  if (status != 0) {
    std::stringstream output;
    output << std::ifstream(log).rdbuf();
    fs::remove_all(work, ignored);
    throw std::runtime_error("localedef could not build " + name + " (the package locales has its sources): " +
                             output.str());
  }
  std::error_code renamed;
  fs::rename(fs::path(work) / name, folder / name, renamed);  // fails only when another program was first
  fs::remove_all(work, ignored);
}

// The LOCPATH that holds the locale, built if need be; none for "C".
std::string LocalePathFor(const std::string& name) {
  if (name == "C") return "";
  BuildLocale(name);
  return LocaleFolder();
}

}  // namespace

struct TestLocale::Changed {
  ScopedEnvironment path;
  ScopedEnvironment locale;
};

TestLocale::TestLocale(const std::string& name)
    : saved_(FormatSettings), changed_(new Changed{{"LOCPATH", LocalePathFor(name)}, {"LC_ALL", name}}) {
  FormatSettings = FormatSettingsFromLocale();
}

TestLocale::~TestLocale() { FormatSettings = saved_; }
