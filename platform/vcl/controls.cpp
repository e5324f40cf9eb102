/*
 * Keeps control state and ties controls to their form; focus is the form's ActiveControl, not a
 * flag on the control.
 */
#include "platform/vcl/controls.h"

#include "platform/vcl/forms.h"

TControl::TControl(TComponent* owner) : TComponent(owner) {
  // With another owner Parent stays null, and CanFocus then keeps SetFocus from using it.
  if (auto* form = dynamic_cast<TForm*>(owner)) Parent = form;
}

void TControl::SetBounds(int left, int top, int width, int height) {
  Left = left;
  Top = top;
  Width = width;
  Height = height;
}

void TControl::KeyDown(WORD& key, TShiftState shift) {
  if (OnKeyDown) OnKeyDown(this, key, shift);
}

bool TWinControl::CanFocus() const { return Parent && Enabled && Visible; }

void TWinControl::SetFocus() {
  if (CanFocus()) Parent->ActiveControl = this;
}
