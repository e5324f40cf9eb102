#pragma once
// The glow button: a push button with pictures for its states.
#include "platform/vcl/controls.h"

class TAdvGlowButton : public TWinControl {
 public:
  using TWinControl::TWinControl;
  TNotifyEvent OnClick;
  void Click() override {
    if (Enabled && OnClick) OnClick(this);
  }
};
