/*
 * Forks a child that takes the folder's lock, reports it with one byte and then blocks on a second
 * pipe. The parent's constructor waits for that byte. Release closes the second pipe, which ends
 * the child's read, and then reaps the child; Kill sends SIGKILL first and relies on Release for
 * the rest.
 */
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

#include "platform/windows/file_services.h"
#include "tests/support/lock_holder.h"

// A child that takes the lock, says so through one pipe and holds it until
// the other one ends.
struct LockHolder::Process {
  pid_t pid;
  int release;
};

LockHolder::LockHolder(const std::string& folder) {
  int ready[2], release[2];
  if (::pipe(ready) != 0 || ::pipe(release) != 0) throw std::runtime_error("cannot make a pipe");
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(release[1]);
    TFolderLock lock(folder);
    (void)!::write(ready[1], "x", 1);
    char c;
    // Nothing is ever written here: read gives 0 once every write end is closed, which is why the
    // child closed its own copy first.
    while (::read(release[0], &c, 1) > 0) {
    }
    ::_exit(0);
  }
  ::close(ready[1]);
  ::close(release[0]);
  char c;
  // A child that ends before writing gives 0 bytes, since the parent's write end is closed.
  const bool held = pid > 0 && ::read(ready[0], &c, 1) == 1;
  ::close(ready[0]);
  process_ = std::make_unique<Process>(Process{pid, release[1]});
  if (!held) {
    Release();
    throw std::runtime_error("the lock could not be held");
  }
}

LockHolder::~LockHolder() { Release(); }

void LockHolder::Release() {
  if (process_->release >= 0) ::close(process_->release);
  // The marks -1 and 0 make a repeated Release skip both steps.
  process_->release = -1;
  if (process_->pid > 0) ::waitpid(process_->pid, nullptr, 0);
  process_->pid = 0;
}

void LockHolder::Kill() {
  if (process_->pid > 0) ::kill(process_->pid, SIGKILL);
  Release();
}
