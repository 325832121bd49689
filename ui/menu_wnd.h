#pragma once
// Pop-up menus built from a layout (for example "menu.xml") whose items are <MenuElement name="…">.
// Choosing an item closes the menu and tells the owner window twice over: a "menu" notification
// whose sender is the item (so sSenderName is the item's name), then the message
// uimsg::kMenuCommand with wParam pointing to a MenuCmd (valid during the call).
#include <QPointer>

#include "ui/button.h"
#include "ui/window_impl.h"

namespace vui {

// Where the menu lies relative to its point (combine one horizontal and one vertical flag).
enum MenuAlignment : int {
  kMenuAlignLeft = 2,    // the menu's left edge at the point
  kMenuAlignTop = 4,     // its top edge at the point
  kMenuAlignRight = 8,   // its right edge at the point
  kMenuAlignBottom = 16  // its bottom edge at the point
};

class CMenuElementUI : public CButtonUI {
 public:
  CMenuElementUI();
  QString GetClass() const override { return QStringLiteral("MenuElement"); }
  void SetAttribute(const QString& name, const QString& value) override;
  void PaintStatusImage(QPainter& painter) override;

 private:
  QString icon_;
};

class CMenuWnd : public WindowImplBase {
 public:
  // Opens the menu at `point` (screen coordinates). The menu deletes itself when it closes; keep a
  // QPointer to it to close it early.
  static CMenuWnd* CreateMenu(WindowImplBase* owner, const QString& xml, const QPoint& point,
                              int alignment = kMenuAlignLeft | kMenuAlignTop);
  void DestroyMenu() { Close(0); }
  QString GetSkinFile() const override { return xml_; }
  QString GetWindowClassName() const override { return QStringLiteral("MenuWnd"); }
  void Notify(TNotifyUI& msg) override;
  void OnFinalMessage() override;
  // Where a menu of `size` lies for a point and an alignment, kept inside `screen`.
  static QRect PlaceMenu(const QPoint& point, const QSize& size, int alignment, const QRect& screen);

 private:
  CMenuWnd(WindowImplBase* owner, const QString& xml) : owner_(owner), xml_(xml) {}
  QPointer<WindowImplBase> owner_;
  QString xml_;
};

}  // namespace vui
