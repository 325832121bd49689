#pragma once
// Basic types shared by every part of the UI layer: notifications, callbacks and message ids.
#include <QString>
#include <cstdint>

namespace vui {

class CControlUI;
class CPaintManagerUI;

// Notification type strings raised by the standard controls.
namespace notify {
inline const QString kWindowInit = QStringLiteral("windowinit");
inline const QString kClick = QStringLiteral("click");
inline const QString kSelectChanged = QStringLiteral("selectchanged");
inline const QString kValueChanged = QStringLiteral("valuechanged");
inline const QString kMoveValueChanged = QStringLiteral("movevaluechanged");
inline const QString kItemSelect = QStringLiteral("itemselect");
inline const QString kItemClick = QStringLiteral("itemclick");
inline const QString kItemActivate = QStringLiteral("itemactivate");
inline const QString kSetFocus = QStringLiteral("setfocus");
inline const QString kKillFocus = QStringLiteral("killfocus");
inline const QString kTextChanged = QStringLiteral("textchanged");
inline const QString kReturn = QStringLiteral("return");
inline const QString kMenu = QStringLiteral("menu");
inline const QString kTimer = QStringLiteral("timer");
inline const QString kWindowSize = QStringLiteral("windowsize");
inline const QString kColorChanged = QStringLiteral("colorchanged");
}  // namespace notify

// One notification: what happened, to which control. The sender's name is copied at send time so a
// handler can route by name even when the sender is gone afterwards.
struct TNotifyUI {
  QString sType;
  CControlUI* pSender = nullptr;
  QString sSenderName;
  std::intptr_t wParam = 0;
  std::intptr_t lParam = 0;
};

// Receives the notifications of a paint manager (usually the window).
class INotifyUI {
 public:
  virtual ~INotifyUI() = default;
  virtual void Notify(TNotifyUI& msg) = 0;
};

// Asked by the dialog builder for class names it does not know; returns nullptr when it does not know
// the name either.
class IDialogBuilderCallback {
 public:
  virtual ~IDialogBuilderCallback() = default;
  virtual CControlUI* CreateControl(const QString& className) = 0;
};

// Answers texts by language text id when the loaded language file has no entry.
class IQueryControlText {
 public:
  virtual ~IQueryControlText() = default;
  virtual QString QueryControlText(const QString& textId, const QString& controlClass) = 0;
};

// Window message ids reaching WindowImplBase::HandleMessage. The numbers follow the classic desktop
// message numbering so that code written against those numbers keeps working.
namespace uimsg {
constexpr std::uint32_t kDestroy = 0x0002;
constexpr std::uint32_t kActivate = 0x0006;        // wParam: 1 active, 0 inactive
constexpr std::uint32_t kClose = 0x0010;
constexpr std::uint32_t kDisplayChange = 0x007E;   // the screen's geometry changed
constexpr std::uint32_t kSysCommand = 0x0112;      // wParam: one of the sc* values below
constexpr std::uint32_t kTimer = 0x0113;           // wParam: timer id
constexpr std::uint32_t kMouseHover = 0x02A1;
constexpr std::uint32_t kMouseLeave = 0x02A3;
constexpr std::uint32_t kDpiChanged = 0x02E0;      // low word of wParam: the new dpi
constexpr std::uint32_t kUser = 0x0400;
constexpr std::uint32_t kTrayCallback = kUser + 1; // lParam: kLButtonUp / kRButtonUp
constexpr std::uint32_t kMenuCommand = kUser + 121;  // wParam: const MenuCmd*
constexpr std::intptr_t kLButtonUp = 0x0202;
constexpr std::intptr_t kRButtonUp = 0x0205;
constexpr std::intptr_t kScMinimize = 0xF020;
constexpr std::intptr_t kScMaximize = 0xF030;
constexpr std::intptr_t kScRestore = 0xF120;
constexpr std::intptr_t kScClose = 0xF060;
}  // namespace uimsg

// What a menu window hands its owner when an item is chosen.
struct MenuCmd {
  QString name;
  QString text;
  QString userData;
  bool checked = false;
};

}  // namespace vui
