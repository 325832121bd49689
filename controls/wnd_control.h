#pragma once
// Hosts a widget of another kind (a native window, a video view …) at this control's place: whenever
// the control moves, shows or hides, the hosted widget follows, without taking the focus or changing
// its stacking order.
#include <QPointer>

#include "ui/control.h"

namespace vui {

class CWndUI : public CControlUI {
 public:
  QString GetClass() const override { return QStringLiteral("Wnd"); }
  void Attach(QWidget* widget);
  QWidget* Detach();
  QWidget* GetHostedWidget() const { return hosted_; }
  void SetPos(const QRect& rc) override;
  void SetVisible(bool visible) override;

 protected:
  void moveEvent(QMoveEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void Follow();
  QPointer<QWidget> hosted_;
};

}  // namespace vui
