#pragma once
// Locales for tests. On Linux, locales of the C library built at test time,
// from its sources in /usr/share/i18n, into a folder of the build tree named
// by LOCPATH: nothing on the machine changes. On Windows, the user's regional
// settings set to those Windows gives the locale, and put back afterwards.
#include <memory>
#include <optional>
#include <string>

#include "platform/runtime/format_settings.h"

// Sets an environment variable for its lifetime ("" unsets it).
class ScopedEnvironment {
 public:
  ScopedEnvironment(std::string name, const std::string& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  std::string name_;
  std::optional<std::string> saved_;
};

// While it lives, the process's locale is the named one: "C", or a locale
// source and a charmap ("pt_BR.UTF-8", on Windows pt-BR), built the first
// time it is asked for; and FormatSettings are those read from it.
class TestLocale {
 public:
  explicit TestLocale(const std::string& name);
  ~TestLocale();
  TestLocale(const TestLocale&) = delete;
  TestLocale& operator=(const TestLocale&) = delete;

 private:
  struct Changed;  // what the system's side changed
  TFormatSettings saved_;
  std::unique_ptr<Changed> changed_;
};

// The process's time zone for its lifetime, a TZ text ("UTC0").
class TestTimeZone {
 public:
  explicit TestTimeZone(const std::string& zone);
  ~TestTimeZone();
  TestTimeZone(const TestTimeZone&) = delete;
  TestTimeZone& operator=(const TestTimeZone&) = delete;

 private:
  std::optional<ScopedEnvironment> zone_;  // reset before the C library reads the zone again
};
