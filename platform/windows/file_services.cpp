// The parts of the file services that are the same on both systems.
#include "platform/windows/file_services.h"

#include <chrono>
#include <thread>

#include "platform/windows/system_errors.h"

namespace {

std::function<void(unsigned)> pauseHook;

}  // namespace

std::string SysErrorMessage(TOSError error) {
  // These two codes are answered here because kFileChanged is an application code that the system
  // has no text for.
  if (error == kFileInUse) return "The file is in use by another process.";
  if (error == kFileChanged) return "The file was changed after it was read.";
  return SystemErrorText(error);
}

void SetPauseHook(std::function<void(unsigned)> hook) { pauseHook = std::move(hook); }

void Sleep(unsigned milliseconds) {
  if (pauseHook) {
    pauseHook(milliseconds);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

TOSError FindNext(TSearchRec& rec) {
  // FindFirst also ends by calling this, so a scan that matched nothing reports kNoMoreFiles at
  // once.
  if (rec.next >= rec.entries.size()) return kNoMoreFiles;
  const auto& entry = rec.entries[rec.next++];
  rec.Name = entry.name;
  rec.Attr = entry.attr;
  rec.Size = entry.size;
  return 0;
}

void FindClose(TSearchRec& rec) {
  // The scan holds no system handle; emptying the list makes a later FindNext return kNoMoreFiles.
  rec.entries.clear();
  rec.next = 0;
}
