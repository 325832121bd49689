#pragma once
// The notification-area icon. Clicks reach the owner window as a message (by default
// uimsg::kTrayCallback) whose lParam is uimsg::kLButtonUp or uimsg::kRButtonUp.
#include <QString>
#include <cstdint>

#include "ui/ui_defs.h"

class QSystemTrayIcon;

namespace vui {

class WindowImplBase;

class CTrayIcon {
 public:
  CTrayIcon() = default;
  ~CTrayIcon();
  CTrayIcon(const CTrayIcon&) = delete;
  CTrayIcon& operator=(const CTrayIcon&) = delete;

  // iconFile: skin-relative or absolute. Returns false when the desktop has no notification area
  // (the icon is still kept, and shows when one appears).
  bool CreateTrayIcon(WindowImplBase* owner, const QString& iconFile, const QString& toolTip,
                      std::uint32_t callbackMessage = uimsg::kTrayCallback);
  void DeleteTrayIcon();
  void SetToolTipText(const QString& text);
  bool IsCreated() const { return icon_ != nullptr; }
  QSystemTrayIcon* Icon() const { return icon_; }

 private:
  QSystemTrayIcon* icon_ = nullptr;
};

}  // namespace vui
