/*
 * Changes environment variables for an object's lifetime and restores them in its destructor.
 * TestTimeZone builds on this, making the C library read TZ again after each change.
 */
#include "tests/support/test_locale.h"

#include <cstdlib>
#include <ctime>

namespace {

void SetVariable(const std::string& name, const std::string* value) {
#ifdef _WIN32
  // On Windows an empty value removes the variable.
  _putenv_s(name.c_str(), value ? value->c_str() : "");
#else
  if (value) setenv(name.c_str(), value->c_str(), 1);
  else unsetenv(name.c_str());
#endif
}

void ReadTimeZone() {
#ifdef _WIN32
  _tzset();
#else
  tzset();
#endif
}

}  // namespace

ScopedEnvironment::ScopedEnvironment(std::string name, const std::string& value) : name_(std::move(name)) {
  // Copied at once, since a later change to the environment may invalidate getenv's pointer. An
  // unset variable leaves saved_ empty, so the destructor unsets it again.
  if (const char* saved = std::getenv(name_.c_str())) saved_ = saved;
  SetVariable(name_, value.empty() ? nullptr : &value);
}

ScopedEnvironment::~ScopedEnvironment() { SetVariable(name_, saved_ ? &*saved_ : nullptr); }

TestTimeZone::TestTimeZone(const std::string& zone) {
  zone_.emplace("TZ", zone);
  ReadTimeZone();
}

TestTimeZone::~TestTimeZone() {
  // TZ must be back before the zone is read again, or the test's zone would stay in force.
  zone_.reset();
  ReadTimeZone();
}
