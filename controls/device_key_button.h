#pragma once
// A key or light position on a device picture. Over the plain button it draws, in order, the light
// (tinted with the LED colour), the "key not set" mark and the "key set" mark, and it carries the
// rubber-band selection mark that SelectPanel sets.
#include "ui/button.h"

namespace vui {

class CDeviceKeyButtonUI : public CButtonUI {
 public:
  QString GetClass() const override { return QStringLiteral("DeviceKeyButton"); }

  // tint: the light engine's colour word R | B << 8 | G << 16; alpha 0..255; shown 0/1.
  // Stored only: the light engine repaints the picture with its next frame.
  void setLight(std::uint32_t tint, int alpha, bool shown);
  std::uint32_t lightTint() const { return tint_; }
  int lightAlpha() const { return alpha_; }
  bool lightShown() const { return lightShown_; }
  // The tint word as a colour.
  static QColor TintColor(std::uint32_t tint);

  // Each repaints only when the value changes.
  void setKeySetHidden(bool hidden);
  void setKeyUnsetHidden(bool hidden);
  void setKeyChanged(bool changed);
  bool keySetHidden() const { return keySetHidden_; }
  bool keyUnsetHidden() const { return keyUnsetHidden_; }
  bool keyChanged() const { return keyChanged_; }

  // Not drawn: it records that the last rubber band crossed this button.
  void setSelectionMark(bool mark) { selectionMark_ = mark; }
  bool selectionMark() const { return selectionMark_; }

  void SetAttribute(const QString& name, const QString& value) override;
  void DoPaint(QPainter& painter) override;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  QString lightImage_, keySetImage_, keyUnsetImage_;
  bool lightShown_ = false;
  std::uint32_t tint_ = 255;
  int alpha_ = 200;
  bool keySetHidden_ = true;
  bool keyUnsetHidden_ = true;
  bool keyChanged_ = false;
  bool selectionMark_ = false;
};

}  // namespace vui
