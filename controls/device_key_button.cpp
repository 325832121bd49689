/*
 * A device-picture button that draws a tinted light image and key-set and key-unset marks over the
 * plain button. Setters store state and repaint only on change, except setLight, which never
 * repaints. A left double click inside the button presses and captures it and raises "dbclick".
 */
#include "controls/device_key_button.h"

#include <QMouseEvent>

#include "ui/render_engine.h"

namespace vui {

QColor CDeviceKeyButtonUI::TintColor(std::uint32_t tint) {
  // The light engine packs red, blue, green from the low byte up.
  return QColor(static_cast<int>(tint & 0xFF), static_cast<int>((tint >> 16) & 0xFF), static_cast<int>((tint >> 8) & 0xFF));
}

void CDeviceKeyButtonUI::setLight(std::uint32_t tint, int alpha, bool shown) {
  tint_ = tint;
  alpha_ = alpha;
  lightShown_ = shown;
}

void CDeviceKeyButtonUI::setKeySetHidden(bool hidden) {
  // Setting the same value again skips the repaint.
  if (keySetHidden_ == hidden) return;
  keySetHidden_ = hidden;
  update();
}

void CDeviceKeyButtonUI::setKeyUnsetHidden(bool hidden) {
  if (keyUnsetHidden_ == hidden) return;
  keyUnsetHidden_ = hidden;
  update();
}

void CDeviceKeyButtonUI::setKeyChanged(bool changed) {
  if (keyChanged_ == changed) return;
  keyChanged_ = changed;
  update();
}

void CDeviceKeyButtonUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("lightimage")) {
    lightImage_ = value;
    update();
  } else if (name == QLatin1String("keysetimage")) {
    keySetImage_ = value;
    update();
  } else if (name == QLatin1String("keyunsetimage")) {
    keyUnsetImage_ = value;
    update();
  } else if (name == QLatin1String("gmnametextcolor")) {
    // Accepted for the layouts' sake; it has no effect.
  } else {
    CButtonUI::SetAttribute(rawName, value);
  }
}

void CDeviceKeyButtonUI::DoPaint(QPainter& painter) {
  CButtonUI::DoPaint(painter);
  // The light is drawn only when it is shown and has an image, with its colour and alpha passed to
  // the render engine.
  if (lightShown_ && !lightImage_.isEmpty()) {
    const QColor c = TintColor(tint_);
    CRenderEngine::DrawImageString(painter, GetManager(), rect(), lightImage_, ColorToArgb(c), alpha_, true);
  }
  // The unset mark is painted before the set mark, so the set mark ends up on top.
  if (!keyUnsetHidden_ && !keyUnsetImage_.isEmpty()) DrawImage(painter, keyUnsetImage_);
  if (!keySetHidden_ && !keySetImage_.isEmpty()) DrawImage(painter, keySetImage_);
}

void CDeviceKeyButtonUI::mouseDoubleClickEvent(QMouseEvent* event) {
  // Other buttons, a disabled state or a point outside the button fall through to the base
  // handling.
  if (event->button() != Qt::LeftButton || !isEnabled() || !rect().contains(event->position().toPoint())) {
    CButtonUI::mouseDoubleClickEvent(event);
    return;
  }
  // Presses and captures the button and raises "dbclick" instead of the base double-click
  // handling.
  SetCaptured(true);
  SetPushed(true);
  SendNotify(QStringLiteral("dbclick"));
  update();
}

}  // namespace vui
