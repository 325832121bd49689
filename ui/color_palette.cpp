/*
 * An HSV colour picker whose whole state is hue_, saturation_ and value_; the colour is rebuilt
 * from them on demand. The widget splits into an area at the top and a bar at the bottom, with
 * gap_ between. Painting maps the state to marker positions, and PickAt maps pointer positions
 * back with the inverse formulas. A press chooses which part is dragged, moves keep updating that
 * part even outside it, and release commits and notifies.
 */
#include "ui/color_palette.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace vui {

std::uint32_t CColorPaletteUI::GetSelectColor() const {
  // QColor::fromHsv uses full alpha, so the alpha of a colour passed to SetSelectColor is not
  // kept.
  return ColorToArgb(QColor::fromHsv(hue_, saturation_, value_));
}

void CColorPaletteUI::SetSelectColor(std::uint32_t argb) {
  const QColor c = ArgbToColor(argb).toHsv();
  // Greys, black and white report hue -1, so the previous hue is kept. Setting 0xFF808080 keeps
  // the hue, sets saturation 0 and value 128.
  hue_ = c.hsvHue() < 0 ? hue_ : c.hsvHue();
  saturation_ = c.hsvSaturation();
  value_ = c.value();
  update();
}

void CColorPaletteUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("barheight")) {
    // Bar heights below 4 are raised to 4.
    barHeight_ = std::max(4, ParseIntValue(value, 12));
    update();
  } else if (name == QLatin1String("selectcolor")) {
    if (auto c = ParseColorValue(value)) SetSelectColor(ColorToArgb(*c));
  } else {
    CControlUI::SetAttribute(rawName, value);
  }
}

QRect CColorPaletteUI::AreaRect() const {
  // When the widget is shorter than bar plus gap, the height clamps to 0 and the area is not
  // painted.
  return QRect(0, 0, width(), std::max(0, height() - Scale(barHeight_) - Scale(gap_)));
}

QRect CColorPaletteUI::BarRect() const {
  return QRect(0, height() - Scale(barHeight_), width(), Scale(barHeight_));
}

void CColorPaletteUI::DoPaint(QPainter& painter) {
  PaintBkColor(painter);
  const QRect area = AreaRect();
  if (!area.isEmpty()) {
    QLinearGradient hue(area.topLeft(), area.topRight());
    // Seven stops at 0, 60 … 360 degrees; 360 % 360 is 0, so both edges are red.
    for (int i = 0; i <= 6; ++i) hue.setColorAt(i / 6.0, QColor::fromHsv((i * 60) % 360, 255, 255));
    painter.fillRect(area, hue);
    // White fades in downward, so the top row shows full saturation and the bottom row white,
    // matching saturation_ 255 at the top.
    QLinearGradient white(area.topLeft(), area.bottomLeft());
    white.setColorAt(0, QColor(255, 255, 255, 0));
    white.setColorAt(1, QColor(255, 255, 255, 255));
    painter.fillRect(area, white);
  }
  const QRect bar = BarRect();
  QLinearGradient shade(bar.topLeft(), bar.topRight());
  shade.setColorAt(0, Qt::black);
  shade.setColorAt(1, QColor::fromHsv(hue_, saturation_, 255));
  painter.fillRect(bar, shade);

  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, std::max(1, Scale(2))));
  painter.setBrush(Qt::NoBrush);
  const int r = Scale(5);
  if (!area.isEmpty()) {
    // With a 360-pixel-wide area, hue 180 gives x = 180 * 359 / 359 = 180; y grows as saturation
    // falls.
    const QPoint p(area.left() + hue_ * (area.width() - 1) / 359, area.top() + (255 - saturation_) * (area.height() - 1) / 255);
    painter.drawEllipse(p, r, r);
  }
  // With a 256-pixel bar, value 128 gives x = 128 * 255 / 255 = 128.
  const int x = bar.left() + value_ * (bar.width() - 1) / 255;
  painter.drawRect(QRect(x - Scale(2), bar.top(), Scale(4), bar.height()));
  painter.restore();
  PaintBorder(painter);
}

void CColorPaletteUI::PickAt(const QPoint& p) {
  if (dragging_ == Part::Area) {
    const QRect a = AreaRect();
    // The inverse of the marker formulas; clamping keeps drags outside the widget in range, and
    // max(1, …) avoids division by zero on a one-pixel or empty part.
    hue_ = std::clamp((p.x() - a.left()) * 359 / std::max(1, a.width() - 1), 0, 359);
    saturation_ = 255 - std::clamp((p.y() - a.top()) * 255 / std::max(1, a.height() - 1), 0, 255);
  } else if (dragging_ == Part::Bar) {
    const QRect b = BarRect();
    value_ = std::clamp((p.x() - b.left()) * 255 / std::max(1, b.width() - 1), 0, 255);
  }
  update();
}

void CColorPaletteUI::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    event->ignore();
    return;
  }
  const QPoint p = event->position().toPoint();
  // A press in the gap sets None, so PickAt changes nothing and later moves are ignored.
  dragging_ = AreaRect().contains(p) ? Part::Area : BarRect().contains(p) ? Part::Bar : Part::None;
  PickAt(p);
}

void CColorPaletteUI::mouseMoveEvent(QMouseEvent* event) {
  if (dragging_ != Part::None) PickAt(event->position().toPoint());
}

void CColorPaletteUI::mouseReleaseEvent(QMouseEvent* event) {
  // Only a drag that started in a part commits and raises "colorchanged", with the colour as its
  // wParam.
  if (dragging_ == Part::None || event->button() != Qt::LeftButton) return;
  PickAt(event->position().toPoint());
  dragging_ = Part::None;
  SendNotify(notify::kColorChanged, static_cast<std::intptr_t>(GetSelectColor()));
}

}  // namespace vui
