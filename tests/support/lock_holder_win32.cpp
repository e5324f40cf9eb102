/*
 * Holds the lock through the helper program, started with --lock and the quoted folder. Release
 * and Kill pass straight to HelperProcess, whose destructor lets go when neither was called.
 */
#include "platform/windows/paths.h"
#include "tests/support/helper_process.h"
#include "tests/support/lock_holder.h"

struct LockHolder::Process {
  HelperProcess helper;
};

LockHolder::LockHolder(const std::string& folder)
    : process_(new Process{HelperProcess(L"--lock \"" + HostPath(folder) + L"\"")}) {}

LockHolder::~LockHolder() = default;

void LockHolder::Release() { process_->helper.Release(); }

void LockHolder::Kill() { process_->helper.Kill(); }
