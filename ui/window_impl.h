#pragma once
// A top-level window built from a layout: frameless, with our own title bar (the layout's "caption"
// area drags the window, its "sizebox" edges resize it), a paint manager for its controls, window
// timers and a message hook (HandleMessage) for activation, closing, display and dpi changes and the
// messages the application sends itself.
#include <QPointer>
#include <QWidget>
#include <map>

#include "ui/paint_manager.h"
#include "ui/ui_defs.h"

class QEventLoop;
class QTimer;

namespace vui {

struct WindowStyle {
  bool toolWindow = false;  // no task-bar entry
  bool topMost = false;
  bool popup = false;       // closes when the user clicks elsewhere
  bool noActivate = false;  // showing it does not take the focus
};

class WindowImplBase : public QWidget, public INotifyUI, public IDialogBuilderCallback {
 public:
  WindowImplBase();
  ~WindowImplBase() override;

  // The layout: a resource name of "res.xml" ("XML_MAIN") or a skin-relative file.
  virtual QString GetSkinFile() const = 0;
  virtual QString GetWindowClassName() const = 0;
  // Called once the layout is built (before "windowinit", which follows through the event loop).
  virtual void InitWindow() {}
  // Notifications of this window's controls. The default handles the title buttons
  // ("closebtn", "minbtn", "maxbtn", "restorebtn") through OnClick.
  void Notify(TNotifyUI& msg) override;
  virtual void OnClick(TNotifyUI& msg);
  // Class names the layout uses and the factory does not know.
  CControlUI* CreateControl(const QString&) override { return nullptr; }
  // Window messages (uimsg::*). Set handled to stop the default handling.
  virtual std::intptr_t HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled);
  // Called when the window has closed for good (after uimsg::kDestroy). A window that owns itself
  // may deleteLater() here (not delete: the close is still being handled).
  virtual void OnFinalMessage() {}
  // Whether Escape acts as the title bar's "closebtn" (dialogs). Off by default: the main window's
  // close hides it to the tray, which a stray Escape should not do.
  virtual bool EscapeCloses() const { return false; }

  // Builds the window from its layout; it stays hidden until shown. Returns false when the layout
  // could not be loaded (the window then holds an empty page).
  bool Create(QWidget* parent, const QString& title, const WindowStyle& style = {});
  // Shows the window modally and returns the value given to Close.
  int ShowModal();
  bool IsModal() const { return modalLoop_ != nullptr; }
  // Closes the window with a result (for ShowModal). A kClose handler that sets handled keeps it open.
  void Close(int result = 0);
  // Centres over the parent window, or on the screen without one.
  void CenterWindow();
  void ShowWindow(bool show = true, bool takeFocus = true);
  void SetIcon(const QString& file);

  std::intptr_t SendMessage(std::uint32_t msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
  // Delivers the message later, from the event loop.
  void PostMessage(std::uint32_t msg, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
  // Window timers: each tick sends uimsg::kTimer with the id as wParam.
  bool SetTimer(int timerId, int intervalMs);
  bool KillTimer(int timerId);

  CPaintManagerUI& GetPaintManager() { return pm_; }
  CControlUI* FindControl(const QString& name) const { return pm_.FindControl(name); }
  void SetDPI(int dpi) { pm_.SetDPI(dpi); }
  int GetDPI() const { return pm_.GetDPI(); }
  // The window's size in layout units at its current dpi.
  void ResizeClient(int width, int height);

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  bool InCaption(const QPoint& p) const;
  Qt::Edges SizeEdges(const QPoint& p) const;

  CPaintManagerUI pm_;

 private:
  void WatchScreen();
  QEventLoop* modalLoop_ = nullptr;
  int* modalResult_ = nullptr;
  int closeResult_ = 0;
  bool destroyed_ = false;
  bool screenWatched_ = false;
  QPoint dragOffset_;
  bool manualDrag_ = false;
  std::map<int, QTimer*> timers_;
};

}  // namespace vui
