#pragma once
// Forms and the application object. Nobody sits at this machine: the window
// is never drawn, and a message box is written to standard error as one line,
// recorded, and answered at once with OK.
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <string>
#include <vector>

#include "platform/vcl/controls.h"

enum class TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog };
enum class TPosition { poDesigned, poDesktopCenter, poScreenCenter };
enum TBorderIcon : unsigned { biSystemMenu = 1, biMinimize = 2, biMaximize = 4 };

class TForm : public TComponent {
 public:
  explicit TForm(TComponent* owner) : TComponent(owner) {}

  std::string Caption;
  int ClientWidth = 0, ClientHeight = 0;
  TFormBorderStyle BorderStyle = TFormBorderStyle::bsSizeable;
  unsigned BorderIcons = biSystemMenu | biMinimize | biMaximize;
  TPosition Position = TPosition::poDesigned;
  bool KeyPreview = false;
  bool Visible = false;
  TFont Font;
  TControl* ActiveControl = nullptr;  // the control with the keyboard focus

  TNotifyEvent OnCreate;
  TKeyEvent OnKeyDown;

  // Runs OnCreate; the application calls it once the form is constructed.
  void DoCreate();
  // Closing the main form ends the program once control is back in the message loop.
  void Close();
  // A key sent to the form: to the focused control, or to OnKeyDown when no
  // control has the focus (or first, with KeyPreview).
  void DispatchKey(WORD key, TShiftState shift);
};

struct TShownMessage {
  std::string Caption;
  std::string Text;
  int Flags;
};

class TApplication : public TComponent {
 public:
  TApplication() : TComponent(nullptr) {}

  // Prepares a fresh run: no forms, no messages, not terminated, exit code 0.
  void Initialize();

  std::string Title;
  bool ShowMainForm = true;
  bool MainFormOnTaskbar = true;
  int ExitCode = 0;
  TForm* MainForm() const { return mainForm_; }
  bool Terminated() const;

  // Creates a form owned by the application and runs its OnCreate. The first
  // form created becomes the main form.
  template <class T>
  void CreateForm(T*& reference) {
    reference = nullptr;
    T* form = new T(this);
    reference = form;
    try {
      form->DoCreate();
    } catch (...) {
      reference = nullptr;
      delete form;
      throw;
    }
    if (!mainForm_) mainForm_ = form;
  }

  // Handles messages until the end is requested.
  void Run();
  // Asks the program to end; takes effect when the message loop next runs.
  void Terminate();
  // Handles every pending message, those posted meanwhile included.
  void ProcessMessages();

  // Messages as the user would cause them; safe to post from any thread.
  void PostKeyDown(TForm* form, WORD key, TShiftState shift = 0);
  void PostClick(TControl* control);
  void PostClose(TForm* form);

  int MessageBox(const std::string& text, const std::string& caption, int flags);
  // A plain message with the title as caption.
  void ShowMessage(const std::string& text);
  // The error box: the message, the title as caption, the error icon.
  void ShowException(const std::exception& e);
  // The default handling of an error that leaves an event handler.
  void HandleException(const std::exception& e);
  // The report of an error that nothing else handled.
  void ShowLastResortError(const std::exception& e);
  const std::vector<TShownMessage>& ShownMessages() const { return shown_; }
  // Where message boxes are written (standard error); null writes them nowhere.
  std::FILE* MessageOutput = stderr;

  // The full path of the program file: the running executable unless set.
  std::string ExeName() const;
  void SetExeName(const std::string& path) { exeName_ = path; }

 private:
  struct Message {
    enum Kind { Key, Click, Close } kind;
    TForm* form;
    TControl* control;
    WORD key;
    TShiftState shift;
  };
  void Post(const Message& message);
  void Dispatch(const Message& message);

  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
  std::vector<TShownMessage> shown_;
  std::string exeName_;
  mutable std::mutex mutex_;
  std::condition_variable posted_;
  std::deque<Message> queue_;
};

extern TApplication Application;
