#pragma once
// Controls of the window library. No window is drawn: controls hold the
// state that a drawn window would show.
#include <string>

#include "platform/vcl/classes.h"

class TForm;

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

struct TFont {
  std::string Name = "Tahoma";
  int Height = -11;  // pixels; negative: the character height
  bool Bold = false;
};

class TControl : public TComponent {
 public:
  explicit TControl(TComponent* owner);

  TForm* Parent = nullptr;
  int Left = 0, Top = 0, Width = 0, Height = 0;
  TAlign Align = TAlign::alNone;
  std::string Caption;
  bool Enabled = true;
  bool Visible = true;
  TFont Font;

  void SetBounds(int left, int top, int width, int height);
  // A click as the user makes it: runs the control's click handling.
  virtual void Click() {}
  // A key that reaches the control while it has the keyboard focus.
  virtual void KeyDown(WORD& key, TShiftState shift);

  TKeyEvent OnKeyDown;
};

// A control that can take the keyboard focus.
class TWinControl : public TControl {
 public:
  using TControl::TControl;
  bool CanFocus() const;
  void SetFocus();
};
