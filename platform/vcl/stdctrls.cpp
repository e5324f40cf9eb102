/*
 * Toggles an enabled check box before notifying, and joins memo lines without the trailing CR LF.
 */
#include "platform/vcl/stdctrls.h"

void TCheckBox::Click() {
  if (!Enabled) return;
  Checked = !Checked;
  if (OnClick) OnClick(this);
}

std::string TMemo::Text() const {
  std::string text = Lines.Text();
  if (!text.empty()) text.resize(text.size() - 2);
  return text;
}
