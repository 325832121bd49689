/*
 * Wraps a QSystemTrayIcon that belongs to this object and turns its left clicks and context
 * requests into messages sent to the owner window. Creating the icon again replaces the previous
 * one, and the destructor removes it.
 */
#include "ui/tray_icon.h"

#include <QPointer>
#include <QSystemTrayIcon>

#include "ui/render_engine.h"
#include "ui/window_impl.h"

namespace vui {

CTrayIcon::~CTrayIcon() { DeleteTrayIcon(); }

bool CTrayIcon::CreateTrayIcon(WindowImplBase* owner, const QString& iconFile, const QString& toolTip,
                               std::uint32_t callbackMessage) {
  // Any earlier icon is removed first, so at most one icon exists per object.
  DeleteTrayIcon();
  icon_ = new QSystemTrayIcon();
  // The owner's paint manager is passed so a vector icon is rendered at the window's scale.
  const QImage img = CRenderEngine::LoadImage(iconFile, owner ? &owner->GetPaintManager() : nullptr);
  if (!img.isNull()) icon_->setIcon(QIcon(QPixmap::fromImage(img)));
  icon_->setToolTip(toolTip);
  // The QPointer lets the handler skip clicks that arrive after the owner window is destroyed.
  QPointer<WindowImplBase> target(owner);
  QObject::connect(icon_, &QSystemTrayIcon::activated, [target, callbackMessage](QSystemTrayIcon::ActivationReason r) {
    if (!target) return;
    if (r == QSystemTrayIcon::Trigger)
      target->SendMessage(callbackMessage, 0, uimsg::kLButtonUp);
    else if (r == QSystemTrayIcon::Context)
      target->SendMessage(callbackMessage, 0, uimsg::kRButtonUp);
  });
  icon_->show();
  // The icon is shown either way; the return value only reports whether a notification area exists
  // right now.
  return QSystemTrayIcon::isSystemTrayAvailable();
}

void CTrayIcon::DeleteTrayIcon() {
  if (!icon_) return;
  // The icon is hidden before it is deleted and the pointer is reset, so calling this again does
  // nothing.
  icon_->hide();
  delete icon_;
  icon_ = nullptr;
}

void CTrayIcon::SetToolTipText(const QString& text) {
  if (icon_) icon_->setToolTip(text);
}

}  // namespace vui
