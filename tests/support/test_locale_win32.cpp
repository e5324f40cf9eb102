// A test locale on Windows: the user's regional settings set, while it lives,
// to those Windows gives the locale, and put back afterwards.
#include "tests/support/test_locale.h"

#include <utility>
#include <vector>

#include "platform/windows/windows_api.h"

namespace {

constexpr LCTYPE kItems[] = {LOCALE_SDECIMAL, LOCALE_SSHORTDATE, LOCALE_STIMEFORMAT, LOCALE_S1159, LOCALE_S2359};

// "pt_BR.UTF-8" is Windows' pt-BR; "C" its invariant locale.
std::wstring WindowsLocaleName(const std::string& name) {
  if (name == "C") return LOCALE_NAME_INVARIANT;
  std::wstring windows(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(name.find('.')));
  for (wchar_t& c : windows)
    if (c == L'_') c = L'-';
  return windows;
}

std::wstring LocaleItem(const wchar_t* locale, LCTYPE item) {
  wchar_t value[128] = L"";
  ::GetLocaleInfoEx(locale, item, value, 128);
  return value;
}

}  // namespace

struct TestLocale::Changed {
  std::vector<std::pair<LCTYPE, std::wstring>> user;  // the user's settings before
};

TestLocale::TestLocale(const std::string& name) : saved_(FormatSettings), changed_(new Changed) {
  const std::wstring locale = WindowsLocaleName(name);
  for (LCTYPE item : kItems) {
    changed_->user.emplace_back(item, LocaleItem(LOCALE_NAME_USER_DEFAULT, item));
    ::SetLocaleInfoW(LOCALE_USER_DEFAULT, item, LocaleItem(locale.c_str(), item).c_str());
  }
  FormatSettings = FormatSettingsFromLocale();
}

TestLocale::~TestLocale() {
  for (const auto& [item, value] : changed_->user) ::SetLocaleInfoW(LOCALE_USER_DEFAULT, item, value.c_str());
  FormatSettings = saved_;
}
