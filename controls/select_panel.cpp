/*
 * Tracks a left-button drag over the panel. On release it sets the selection mark of each
 * DeviceKeyButton inside, depending on whether the button's area crosses the dragged rectangle.
 */
#include "controls/select_panel.h"

#include <QMouseEvent>

#include "controls/device_key_button.h"

namespace vui {

void CSelectPanelUI::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    event->ignore();
    return;
  }
  armed_ = true;
  anchor_ = event->position().toPoint();
}

void CSelectPanelUI::mouseMoveEvent(QMouseEvent* event) {
  // Any move after a press counts as a drag. The rectangle is normalised from the two corners, so
  // dragging up or left works too.
  if (armed_) dragging_ = true;
  if (!dragging_) return;
  current_ = event->position().toPoint();
  selection_ = QRect(QPoint(std::min(anchor_.x(), current_.x()), std::min(anchor_.y(), current_.y())),
                     QPoint(std::max(anchor_.x(), current_.x()), std::max(anchor_.y(), current_.y())));
  update();
}

void CSelectPanelUI::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  armed_ = false;
  // A release with no move between press and release keeps the marks and raises nothing.
  if (!dragging_) return;
  dragging_ = false;
  anchor_ = current_;
  MarkButtons();
  update();
  SendNotify(QStringLiteral("click_select_end"));
}

void CSelectPanelUI::MarkButtons() {
  // Controls carry no meta-object of their own: find them by C++ type, then by class name.
  const QList<QWidget*> widgets = findChildren<QWidget*>();
  for (QWidget* w : widgets) {
    auto* b = dynamic_cast<CDeviceKeyButtonUI*>(w);
    if (!b || b->GetClass() != QLatin1String("DeviceKeyButton")) continue;
    const QRect area(b->mapTo(this, QPoint(0, 0)), b->size());
    // Buttons outside the rectangle are unmarked, so each drag replaces the previous marking.
    b->setSelectionMark(area.intersects(selection_));
  }
}

}  // namespace vui
