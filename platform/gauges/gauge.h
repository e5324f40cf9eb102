#pragma once
// The gauge control: a horizontal bar that shows its progress as a percentage.
#include "platform/vcl/controls.h"

class TGauge : public TControl {
 public:
  using TControl::TControl;
  int MinValue = 0;
  int MaxValue = 100;
  int Progress = 0;
};
