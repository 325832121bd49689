#pragma once
// A colour picker: hue across and saturation down in the upper area, brightness in the bar below.
// A choice made with the mouse raises "colorchanged" (wParam: the colour as 0xAARRGGBB) on release.
#include "ui/control.h"

namespace vui {

class CColorPaletteUI : public CControlUI {
 public:
  QString GetClass() const override { return QStringLiteral("ColorPalette"); }
  std::uint32_t GetSelectColor() const;
  // Sets the colour without raising "colorchanged".
  void SetSelectColor(std::uint32_t argb);
  int GetBarHeight() const { return barHeight_; }
  void SetAttribute(const QString& name, const QString& value) override;
  void DoPaint(QPainter& painter) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  enum class Part { None, Area, Bar };
  QRect AreaRect() const;
  QRect BarRect() const;
  void PickAt(const QPoint& p);
  int hue_ = 0;          // 0..359
  int saturation_ = 255; // 0..255
  int value_ = 255;      // 0..255
  int barHeight_ = 12;   // layout units
  int gap_ = 8;
  Part dragging_ = Part::None;
};

}  // namespace vui
