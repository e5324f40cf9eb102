#pragma once
// The gauge control: a horizontal bar that shows its progress as a percentage.
#include "platform/vcl/controls.h"

enum class TGaugeKind { gkText, gkHorizontalBar, gkVerticalBar, gkPie, gkNeedle };

class TGauge : public TControl {
 public:
  using TControl::TControl;
  TGaugeKind Kind = TGaugeKind::gkHorizontalBar;
  bool ShowText = true;
  int MinValue = 0;
  int MaxValue = 100;
  int Progress = 0;
};
