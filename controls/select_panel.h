#pragma once
// The container of a device picture. Dragging over it draws no rectangle but, on release, marks
// every DeviceKeyButton inside whose area the dragged rectangle crosses, and raises
// "click_select_end". A click without movement changes nothing and raises nothing.
#include <QPoint>
#include <QRect>

#include "ui/container.h"

namespace vui {

class CSelectPanelUI : public CVerticalLayoutUI {
 public:
  QString GetClass() const override { return QStringLiteral("SelectPanel"); }
  bool IsArmed() const { return armed_; }
  bool IsDragging() const { return dragging_; }
  // In the panel's coordinates.
  QRect GetSelectionRect() const { return selection_; }

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void MarkButtons();
  bool armed_ = false;
  bool dragging_ = false;
  QPoint anchor_;
  QPoint current_;
  QRect selection_;
};

}  // namespace vui
