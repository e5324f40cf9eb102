/*
 * Runs the message loop of a window library that draws nothing. The Post functions queue messages
 * under mutex_ and wake Run, whose thread dispatches them one by one to forms and controls through
 * ProcessMessages. Exceptions from handlers become message boxes, which are recorded in shown_
 * and, if MessageOutput is set, printed as one line. Messages hold plain pointers, so a form or
 * control must outlive those queued for it.
 */
#include "platform/vcl/forms.h"

#ifndef _WIN32
#include <unistd.h>
#endif

#include <climits>

#include "platform/runtime/exceptions.h"
#include "platform/runtime/terminal.h"
#include "platform/windows/paths.h"
#ifdef _WIN32
#include "platform/windows/windows_api.h"
#endif

TApplication Application;

namespace {

constexpr std::size_t kMessageLineLength = 2000;

bool IsControl(unsigned char c) {
  // Windows-1252 leaves 81, 8D, 8F, 90 and 9D undefined: they reach the terminal as C1 controls.
  return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// A message as one line of sane length, whatever text it carries: control
// characters are shown as \xHH, and a longer text is cut.
std::string MessageLine(const std::string& text) {
  std::string line;
  for (unsigned char c : text) {
    // Checked before each character, so an escape begun at 1999 can bring the line to 2003 before
    // the cut mark.
    if (line.size() >= kMessageLineLength) {
      line += " [...]";
      break;
    }
    if (IsControl(c)) {
      static const char digits[] = "0123456789ABCDEF";
      // A line feed, 0x0A, becomes "\x0A". The loop reads unsigned bytes, which keeps both indexes
      // within 0 to 15.
      line += {'\\', 'x', digits[c >> 4], digits[c & 15]};
    } else {
      line += static_cast<char>(c);
    }
  }
  return line;
}

}  // namespace

void TForm::DoCreate() {
  if (OnCreate) OnCreate(this);
}

void TForm::Close() {
  // Closing the main form ends the program's loop; another form is only hidden and still exists.
  if (Application.MainForm() == this) Application.Terminate();
  else Visible = false;
}

void TForm::DispatchKey(WORD key, TShiftState shift) {
  // With KeyPreview the form's handler comes first, and the control gets the key as that handler
  // left it. Without it the form is asked only when no control has the focus, so its handler runs
  // at most once per key.
  if (KeyPreview && OnKeyDown) OnKeyDown(this, key, shift);
  if (ActiveControl) ActiveControl->KeyDown(key, shift);
  else if (!KeyPreview && OnKeyDown) OnKeyDown(this, key, shift);
}

void TApplication::Initialize() {
  // Done before locking, because destructors may call back into methods that take mutex_.
  DestroyComponents();
  std::lock_guard lock(mutex_);
  mainForm_ = nullptr;
  terminated_ = false;
  ExitCode = 0;
  shown_.clear();
  queue_.clear();
}

bool TApplication::Terminated() const {
  std::lock_guard lock(mutex_);
  return terminated_;
}

void TApplication::Terminate() {
  std::lock_guard lock(mutex_);
  terminated_ = true;
  posted_.notify_all();
}

void TApplication::Run() {
  if (mainForm_ && ShowMainForm) mainForm_->Visible = true;
  for (;;) {
    // The queue is emptied before terminated_ is looked at, so messages already waiting at
    // Terminate are still handled.
    ProcessMessages();
    std::unique_lock lock(mutex_);
    // The condition is tested under the lock, so a message posted since ProcessMessages returned
    // is not missed, nor is a spurious wakeup taken for one.
    posted_.wait(lock, [this] { return terminated_ || !queue_.empty(); });
    if (terminated_) return;
  }
}

void TApplication::ProcessMessages() {
  for (;;) {
    Message message;
    {
      // Held only while a message is taken out: handlers may post, terminate or show a box, which
      // lock mutex_ themselves.
      std::lock_guard lock(mutex_);
      if (queue_.empty()) return;
      message = queue_.front();
      queue_.pop_front();
    }
    // Caught per message, so one failing handler does not keep the rest of the queue from running.
    try {
      Dispatch(message);
    } catch (const std::exception& e) {
      HandleException(e);
    }
  }
}

void TApplication::Dispatch(const Message& message) {
  switch (message.kind) {
    case Message::Key: message.form->DispatchKey(message.key, message.shift); break;
    case Message::Click: message.control->Click(); break;
    case Message::Close: message.form->Close(); break;
  }
}

void TApplication::Post(const Message& message) {
  std::lock_guard lock(mutex_);
  queue_.push_back(message);
  posted_.notify_all();
}

void TApplication::PostKeyDown(TForm* form, WORD key, TShiftState shift) {
  Post({Message::Key, form, nullptr, key, shift});
}

void TApplication::PostClick(TControl* control) { Post({Message::Click, nullptr, control, 0, 0}); }

void TApplication::PostClose(TForm* form) { Post({Message::Close, form, nullptr, 0, 0}); }

int TApplication::MessageBox(const std::string& text, const std::string& caption, int flags) {
  // Written before the lock is taken, so a slow terminal does not hold up threads that post.
  if (MessageOutput) WriteToTerminal(MessageOutput, MessageLine(caption + ": " + text) + "\n");
  std::lock_guard lock(mutex_);
  shown_.push_back({caption, text, flags});
  // Nobody is asked, so the answer is OK whatever buttons the flags name.
  return IDOK;
}

void TApplication::ShowMessage(const std::string& text) { MessageBox(text, Title, MB_OK); }

void TApplication::ShowException(const std::exception& e) { MessageBox(e.what(), Title, MB_OK | MB_ICONERROR); }

void TApplication::HandleException(const std::exception& e) {
  // EAbort ends an action silently, without a message.
  if (dynamic_cast<const EAbort*>(&e)) return;
  ShowException(e);
}

void TApplication::ShowLastResortError(const std::exception& e) {
  const auto* runtimeError = dynamic_cast<const Exception*>(&e);
  std::string kind = runtimeError ? runtimeError->ClassName() : "Exception";
  MessageBox("Exception " + kind + " in module " + ExeName() + ". " + e.what(), "Application Error",
             MB_OK | MB_ICONERROR);
}

std::string TApplication::ExeName() const {
  if (!exeName_.empty()) return exeName_;
#ifdef _WIN32
  wchar_t wide[32768];
  DWORD size = ::GetModuleFileNameW(nullptr, wide, sizeof wide / sizeof wide[0]);
  return TextOfHostName(std::wstring_view(wide, size));
#else
  char path[PATH_MAX];
  // readlink adds no terminating zero, so the text is built from the returned length; on failure
  // the name is empty.
  ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  return n > 0 ? TextOfHostName(std::string_view(path, static_cast<std::size_t>(n))) : std::string();
#endif
}
