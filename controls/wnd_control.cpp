/*
 * Keeps a hosted widget on top of this control: every attach, move, resize, show and hide ends in
 * Follow, which places the widget again and sets its visibility. Detach only drops the pointer and
 * hands the widget back.
 */
#include "controls/wnd_control.h"

namespace vui {

void CWndUI::Attach(QWidget* widget) {
  hosted_ = widget;
  Follow();
}

QWidget* CWndUI::Detach() {
  QWidget* w = hosted_;
  hosted_ = nullptr;
  return w;
}

void CWndUI::SetPos(const QRect& rc) {
  CControlUI::SetPos(rc);
  Follow();
}

void CWndUI::SetVisible(bool visible) {
  CControlUI::SetVisible(visible);
  Follow();
}

void CWndUI::moveEvent(QMoveEvent*) { Follow(); }
void CWndUI::showEvent(QShowEvent*) { Follow(); }
void CWndUI::hideEvent(QHideEvent*) { Follow(); }

void CWndUI::Follow() {
  if (!hosted_) return;
  QRect target(QPoint(0, 0), size());
  QWidget* hostParent = hosted_->parentWidget();
  // A top-level widget is placed in screen coordinates. A child widget is placed at this control's
  // offset in the window minus its parent's offset: a control at (40,30) and a parent at (10,10)
  // give (30,20).
  if (hosted_->isWindow() || !hostParent)
    target.moveTopLeft(mapToGlobal(QPoint(0, 0)));
  else
    target.moveTopLeft(mapTo(window(), QPoint(0, 0)) - hostParent->mapTo(window(), QPoint(0, 0)));
  hosted_->setAttribute(Qt::WA_ShowWithoutActivating);
  hosted_->setGeometry(target);
  // A hosted top-level window shows only while this control is really on screen.
  hosted_->setVisible(hosted_->isWindow() ? isVisible() : IsVisible());
}

}  // namespace vui
