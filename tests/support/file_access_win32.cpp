#include <stdexcept>

#include "platform/windows/paths.h"
#include "tests/support/file_access.h"
// After the platform's headers: their constants are macros of <windows.h>.
#include "platform/windows/windows_api.h"
#include <aclapi.h>
#include <sddl.h>

namespace {

// Replaces the file's access list with the one the SDDL text gives.
void SetAccessList(const std::string& path, const std::wstring& sddl) {
  PSECURITY_DESCRIPTOR descriptor = nullptr;
  if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor, nullptr))
    throw std::runtime_error("bad access list");
  BOOL present = FALSE, defaulted = FALSE;
  PACL dacl = nullptr;
  ::GetSecurityDescriptorDacl(descriptor, &present, &dacl, &defaulted);
  std::wstring host = HostPath(path);
  const DWORD result = ::SetNamedSecurityInfoW(host.data(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                                               nullptr, dacl, nullptr);
  ::LocalFree(descriptor);
  if (result != ERROR_SUCCESS) throw std::runtime_error("cannot set the access list of " + path);
}

}  // namespace

// Wine keeps no access list of its own: it stands on the file's Unix mode,
// which has a place for the world (Everyone) but none for Users or
// Authenticated Users.
std::vector<std::string> WaysForOthersToWrite() { return {"WD"}; }

void LetOthersWrite(const std::string& path, const std::string& way) {
  SetAccessList(path, L"D:(A;;FA;;;SY)(A;;FA;;;OW)(A;;FA;;;" + std::wstring(way.begin(), way.end()) + L")");
}

void LetOnlyTheOwnerWrite(const std::string& path) { SetAccessList(path, L"D:(A;;FA;;;SY)(A;;FA;;;OW)(A;;FR;;;WD)"); }
