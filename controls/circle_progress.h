#pragma once
// Progress shown as a ring: a disc in the background colour, a pie in the fore colour starting at the
// bottom and running clockwise for value / (max − min) of the circle, and a white centre inset by 10
// so that the progress reads as a ring 10 wide.
#include "ui/progress.h"

namespace vui {

class CCircleProgressUI : public CProgressUI {
 public:
  QString GetClass() const override { return QStringLiteral("CircleProgress"); }
  // Degrees of the pie for the current value (0..360).
  double SweepDegrees() const;
  void DoPaint(QPainter& painter) override;
  static constexpr int kRingWidth = 10;
};

}  // namespace vui
