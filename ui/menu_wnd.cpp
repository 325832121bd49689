/*
 * Builds pop-up menus: CreateMenu makes a topmost popup window from a layout, sizes it from the
 * layout's initial size (measuring the items when no height is given), and places it beside a
 * screen point with PlaceMenu. A click on a menu element reaches Notify, which hides the menu,
 * passes the choice to the owner window and closes; OnFinalMessage then schedules the menu's
 * deletion.
 */
#include "ui/menu_wnd.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "ui/container.h"
#include "ui/render_engine.h"

namespace vui {

CMenuElementUI::CMenuElementUI() {
  SetTextAlign(Qt::AlignLeft | Qt::AlignVCenter);
  SetTextPadding({32, 0, 12, 0});
}

void CMenuElementUI::SetAttribute(const QString& name, const QString& value) {
  if (SameName(name, QStringLiteral("icon"))) {
    icon_ = value;
    update();
  } else {
    CButtonUI::SetAttribute(name, value);
  }
}

void CMenuElementUI::PaintStatusImage(QPainter& painter) {
  CButtonUI::PaintStatusImage(painter);
  if (icon_.isEmpty()) return;
  const int s = Scale(16);
  CRenderEngine::DrawImageString(painter, GetManager(), QRect(Scale(8), (height() - s) / 2, s, s), icon_);
}

CMenuWnd* CMenuWnd::CreateMenu(WindowImplBase* owner, const QString& xml, const QPoint& point, int alignment) {
  auto* menu = new CMenuWnd(owner, xml);
  WindowStyle style;
  style.popup = true;
  style.topMost = true;
  menu->Create(owner, QString(), style);
  // The owner's dpi is copied so the menu scales like the window it belongs to.
  if (owner) menu->GetPaintManager().SetDPI(owner->GetDPI());
  // A layout without a height takes what its items need.
  CPaintManagerUI& pm = menu->GetPaintManager();
  QSize size(pm.ScaleValue(std::max(1, pm.GetInitSize().width())), pm.ScaleValue(pm.GetInitSize().height()));
  if (auto* root = dynamic_cast<CContainerUI*>(pm.GetRoot()); root && size.height() <= 0) {
    // A tall temporary size lets the layout place every item before GetNeededHeight is read.
    menu->resize(size.width(), 2000);
    size.setHeight(std::max(1, root->GetNeededHeight()));
  }
  menu->resize(size);
  QScreen* screen = QGuiApplication::screenAt(point);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(point, menu->size());
  menu->setGeometry(PlaceMenu(point, menu->size(), alignment, area));
  menu->show();
  return menu;
}

QRect CMenuWnd::PlaceMenu(const QPoint& point, const QSize& size, int alignment, const QRect& screen) {
  // Example: point (100,100), size 200x300 and right|bottom give (-100,-200); clamped to a
  // 1920x1080 screen at the origin this becomes (0,0). The upper bound never falls below the
  // screen's left or top, so a menu larger than the screen is pinned to its top-left.
  int x = (alignment & kMenuAlignRight) ? point.x() - size.width() : point.x();
  int y = (alignment & kMenuAlignBottom) ? point.y() - size.height() : point.y();
  if (!screen.isEmpty()) {
    x = std::clamp(x, screen.left(), std::max(screen.left(), screen.right() + 1 - size.width()));
    y = std::clamp(y, screen.top(), std::max(screen.top(), screen.bottom() + 1 - size.height()));
  }
  return QRect(QPoint(x, y), size);
}

void CMenuWnd::Notify(TNotifyUI& msg) {
  if (msg.sType != notify::kClick || !dynamic_cast<CMenuElementUI*>(msg.pSender)) return;
  // The item's name, text and user data are copied into a local that lives only for this call.
  MenuCmd cmd;
  cmd.name = msg.pSender->GetName();
  cmd.text = msg.pSender->GetText();
  cmd.userData = msg.pSender->GetUserData();
  hide();
  if (owner_) {
    owner_->GetPaintManager().SendNotify(msg.pSender, notify::kMenu);
    // owner_ is a QPointer and is checked again because handling the notification may destroy the
    // owner window.
    if (owner_) owner_->SendMessage(uimsg::kMenuCommand, reinterpret_cast<std::intptr_t>(&cmd), 0);
  }
  Close(0);
}

void CMenuWnd::OnFinalMessage() { deleteLater(); }

}  // namespace vui
