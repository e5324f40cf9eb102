#pragma once
#include <string>

#include "platform/runtime/string_list.h"
#include "platform/vcl/controls.h"

class TLabel : public TControl {
 public:
  using TControl::TControl;
};

class TCheckBox : public TWinControl {
 public:
  using TWinControl::TWinControl;
  bool Checked = false;
  TNotifyEvent OnClick;
  // A click toggles the box, then runs OnClick.
  void Click() override;
};

class TMemo : public TWinControl {
 public:
  using TWinControl::TWinControl;
  // One entry per line, each kept whole however long it is.
  TStringList Lines;
  // The lines joined by CR LF.
  std::string Text() const;
  void SetText(const std::string& text) { Lines.SetText(text); }
};
