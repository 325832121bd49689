/*
 * Paints a CProgressUI as a ring whose filled arc follows the value.
 */
#include "controls/circle_progress.h"

#include <QPainter>

namespace vui {
namespace {
const QColor kDefaultFore(0xFF, 0x5A, 0x36);
}

double CCircleProgressUI::SweepDegrees() const {
  const int range = GetMaxValue() - GetMinValue();
  if (range <= 0) return 0.0;
  // The raw value, not value minus min, is divided by the range: min 0, max 200 and value 50 give
  // 90°. A range that is not positive gives 0.
  return std::clamp(static_cast<double>(GetValue()) / range * 360.0, 0.0, 360.0);
}

void CCircleProgressUI::DoPaint(QPainter& painter) {
  const QRectF area = rect();
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  if (GetBkColor().isValid()) {
    painter.setBrush(GetBkColor());
    painter.drawEllipse(area);
  }
  const double sweep = SweepDegrees();
  if (sweep > 0.0) {
    painter.setBrush(GetForeColor().isValid() ? GetForeColor() : kDefaultFore);
    // Qt counts angles counter-clockwise from 3 o'clock in 1/16 degree: the bottom is −90°.
    painter.drawPie(area, -90 * 16, -qRound(sweep * 16));
  }
  // The white disc covers the pie's centre, leaving a ring the scaled ring width wide.
  const double inset = Scale(kRingWidth);
  painter.setBrush(QColor(0xFF, 0xFF, 0xFF, 0xFF));
  painter.drawEllipse(area.adjusted(inset, inset, -inset, -inset));
  painter.restore();
}

}  // namespace vui
