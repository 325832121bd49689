/*
 * Implements a frameless top-level window whose controls are built from a layout by CDialogBuilder
 * and managed by the paint manager pm_. Qt events become uimsg codes passed to the overridable
 * HandleMessage; SendMessage calls it synchronously and applies default handling for system
 * commands and close only when handled stays false. Closing runs through closeEvent, which sets
 * destroyed_, stops the timers, sends kDestroy, passes closeResult_ to a waiting ShowModal and
 * calls OnFinalMessage last. Create must run before the window is shown, and the title buttons,
 * caption dragging and edge resizing depend on control names and rectangles taken from the layout.
 */
#include "ui/window_impl.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QScreen>
#include <QTimer>
#include <QWindow>

#include "ui/container.h"
#include "ui/dialog_builder.h"
#include "ui/render_engine.h"
#include "ui/resource_manager.h"
#include "ui/ui_log.h"

namespace vui {

WindowImplBase::WindowImplBase() {
  // Qt does not delete the widget when it closes, so its owner, or ShowModal's caller, can still
  // use it afterwards; a window that owns itself deletes itself from OnFinalMessage.
  setAttribute(Qt::WA_DeleteOnClose, false);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(0x15, 0x17, 0x1C));
  setPalette(pal);
  setAutoFillBackground(true);
  setFocusPolicy(Qt::ClickFocus);
  pm_.AddNotifier(this);
}

WindowImplBase::~WindowImplBase() {
  for (auto& [id, timer] : timers_) delete timer;
  pm_.RemoveNotifier(this);
  if (modalResult_ && !destroyed_) *modalResult_ = 0;  // deleted without a close: nothing confirmed
  // Ends a modal loop still running for this window, so ShowModal returns instead of waiting on a
  // deleted widget.
  if (modalLoop_) modalLoop_->quit();
}

bool WindowImplBase::Create(QWidget* parent, const QString& title, const WindowStyle& style) {
  Qt::WindowFlags flags = Qt::FramelessWindowHint;
  // Popup takes precedence over tool window; otherwise the window is an ordinary one, always
  // without the system frame.
  flags |= style.popup ? Qt::Popup : style.toolWindow ? Qt::Tool : Qt::Window;
  if (style.topMost) flags |= Qt::WindowStaysOnTopHint;
  if (style.noActivate) flags |= Qt::WindowDoesNotAcceptFocus;
  setParent(parent, flags);
  if (style.noActivate) setAttribute(Qt::WA_ShowWithoutActivating);
  setWindowTitle(title);
  pm_.Init(this, GetWindowClassName());

  CDialogBuilder builder;
  CControlUI* root = builder.Create(GetSkinFile(), this, &pm_);
  const bool ok = root != nullptr;
  // On a failed load the window still gets an empty vertical layout named root, so pm_ always has
  // a root for FindControl and notifications, while ok still reports the failure.
  if (!root) {
    LogUi(QStringLiteral("window %1: layout %2 not loaded").arg(GetWindowClassName(), GetSkinFile()));
    root = new CVerticalLayoutUI();
    root->SetName(QStringLiteral("root"));
  }
  pm_.AttachDialog(root);
  const QSize init = pm_.GetInitSize();
  // The initial and minimum sizes are in layout units and are scaled to the current dpi; an empty
  // size leaves Qt's default.
  if (!init.isEmpty()) ResizeClient(init.width(), init.height());
  const QSize minInfo = pm_.GetMinInfo();
  if (!minInfo.isEmpty()) setMinimumSize(pm_.ScaleValue(minInfo.width()), pm_.ScaleValue(minInfo.height()));
  InitWindow();
  QPointer<WindowImplBase> self(this);
  // windowinit goes through the event loop, so it arrives after InitWindow and after any code that
  // follows Create; the QPointer and destroyed_ checks skip it if the window was deleted or closed
  // in the meantime.
  QTimer::singleShot(0, this, [self]() {
    if (self && !self->destroyed_) self->pm_.SendNotify(self->pm_.GetRoot(), notify::kWindowInit);
  });
  return ok;
}

void WindowImplBase::ResizeClient(int w, int h) { resize(pm_.ScaleValue(w), pm_.ScaleValue(h)); }

int WindowImplBase::ShowModal() {
  QEventLoop loop;
  int result = 0;  // survives the window, should a handler delete it
  modalLoop_ = &loop;
  modalResult_ = &result;
  setWindowModality(Qt::ApplicationModal);
  show();
  QPointer<WindowImplBase> self(this);
  // A window that was already closed while it was being shown skips the loop, since nothing would
  // be left to quit it.
  if (!destroyed_) loop.exec();
  // Members are reset only if the window survived the loop; when a handler deleted it, the
  // destructor has already written 0 into result.
  if (self) {
    modalLoop_ = nullptr;
    modalResult_ = nullptr;
    setWindowModality(Qt::NonModal);
  }
  return result;
}

void WindowImplBase::Close(int result) {
  closeResult_ = result;
  close();
}

void WindowImplBase::closeEvent(QCloseEvent* event) {
  bool handled = false;
  HandleMessage(uimsg::kClose, closeResult_, 0, handled);
  if (handled) {
    event->ignore();
    return;
  }
  event->accept();
  // Qt may deliver more than one close event; destroyed_ makes the teardown below run only once.
  if (destroyed_) return;
  destroyed_ = true;
  for (auto& [id, timer] : timers_) timer->stop();
  bool ignored = false;
  HandleMessage(uimsg::kDestroy, 0, 0, ignored);
  // The result is handed over before the loop quits, and OnFinalMessage comes last so that a
  // window deleting itself does so after all of this.
  if (modalResult_) *modalResult_ = closeResult_;
  if (modalLoop_) modalLoop_->quit();
  OnFinalMessage();
}

void WindowImplBase::CenterWindow() {
  QRect area;
  QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  // A hidden owner is not used; the available geometry of the window's screen, or of the primary
  // screen, is used instead, and with no screen at all the window stays where it is.
  if (owner && owner->isVisible()) {
    area = owner->frameGeometry();
  } else {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return;
    area = screen->availableGeometry();
  }
  // E.g. an area centred at (960,540) and a 400x300 window put the top-left corner at (760,390).
  move(area.center() - QPoint(width() / 2, height() / 2));
}

void WindowImplBase::ShowWindow(bool show, bool takeFocus) {
  if (!show) {
    hide();
    return;
  }
  // show() alone would leave a minimised window minimised, so it is restored first.
  if (isMinimized()) showNormal();
  QWidget::show();
  if (takeFocus) {
    raise();
    activateWindow();
  }
}

void WindowImplBase::SetIcon(const QString& file) {
  const QImage img = CRenderEngine::LoadImage(CResourceManager::Instance().ResolvePath(file), &pm_);
  if (!img.isNull()) setWindowIcon(QIcon(QPixmap::fromImage(img)));
}

std::intptr_t WindowImplBase::SendMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam) {
  bool handled = false;
  const std::intptr_t result = HandleMessage(msg, wParam, lParam, handled);
  // Default handling runs only when HandleMessage leaves handled false; the handler's return value
  // is passed back in either case.
  if (handled) return result;
  if (msg == uimsg::kSysCommand) {
    if (wParam == uimsg::kScMinimize) showMinimized();
    if (wParam == uimsg::kScMaximize) showMaximized();
    if (wParam == uimsg::kScRestore) {
      if (isMinimized() || isMaximized()) showNormal();
      else show();
    }
    // A system close goes through Close, so a kClose handler can still refuse it.
    if (wParam == uimsg::kScClose) Close(0);
  } else if (msg == uimsg::kClose) {
    Close(static_cast<int>(wParam));
  }
  return result;
}

void WindowImplBase::PostMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam) {
  QPointer<WindowImplBase> self(this);
  // The QPointer drops the message if the window is deleted before the event loop delivers it.
  QTimer::singleShot(0, this, [self, msg, wParam, lParam]() {
    if (self) self->SendMessage(msg, wParam, lParam);
  });
}

bool WindowImplBase::SetTimer(int timerId, int intervalMs) {
  // Negative intervals are refused; 0 makes the timer fire each time the event loop has nothing
  // else to do.
  if (intervalMs < 0) return false;
  // operator[] creates an empty slot for a new id, and reusing an id restarts the existing timer
  // with the new interval instead of creating a second timer.
  QTimer*& timer = timers_[timerId];
  if (!timer) {
    timer = new QTimer(this);
    QObject::connect(timer, &QTimer::timeout, this, [this, timerId]() { SendMessage(uimsg::kTimer, timerId, 0); });
  }
  timer->start(intervalMs);
  return true;
}

bool WindowImplBase::KillTimer(int timerId) {
  const auto it = timers_.find(timerId);
  if (it == timers_.end()) return false;
  it->second->stop();
  // deleteLater rather than delete, because KillTimer can be called from this timer's own timeout
  // through SendMessage.
  it->second->deleteLater();
  timers_.erase(it);
  return true;
}

std::intptr_t WindowImplBase::HandleMessage(std::uint32_t, std::intptr_t, std::intptr_t, bool&) {
  return 0;  // leaves `handled` as the caller (or an override) set it
}

void WindowImplBase::Notify(TNotifyUI& msg) {
  if (msg.sType == notify::kClick) OnClick(msg);
}

void WindowImplBase::OnClick(TNotifyUI& msg) {
  // Shows the button that matches the new state and hides the other one; either button may be
  // absent from the layout.
  auto swapMaxRestore = [this](bool maximized) {
    if (CControlUI* max = FindControl(QStringLiteral("maxbtn"))) max->SetVisible(!maximized);
    if (CControlUI* restore = FindControl(QStringLiteral("restorebtn"))) restore->SetVisible(maximized);
  };
  if (SameName(msg.sSenderName, QStringLiteral("closebtn"))) {
    Close(0);
  } else if (SameName(msg.sSenderName, QStringLiteral("minbtn"))) {
    SendMessage(uimsg::kSysCommand, uimsg::kScMinimize);
  } else if (SameName(msg.sSenderName, QStringLiteral("maxbtn"))) {
    SendMessage(uimsg::kSysCommand, uimsg::kScMaximize);
    // The buttons are swapped even when a HandleMessage override handled the maximise itself.
    swapMaxRestore(true);
  } else if (SameName(msg.sSenderName, QStringLiteral("restorebtn"))) {
    SendMessage(uimsg::kSysCommand, uimsg::kScRestore);
    swapMaxRestore(false);
  }
}

void WindowImplBase::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && EscapeCloses()) {
    // Through the button's own click, so a window that refuses to close (work under way) or
    // answers its close with a result behaves as when the button is clicked.
    CControlUI* close = FindControl(QStringLiteral("closebtn"));
    if (close && close->IsVisible() && close->IsEnabled()) pm_.SendNotify(close, notify::kClick);
    // Escape is consumed even when no usable closebtn exists, so it never reaches the parent
    // widget.
    event->accept();
    return;
  }
  QWidget::keyPressEvent(event);
}

void WindowImplBase::resizeEvent(QResizeEvent*) {
  // Marks the layout for an update and notifies the root of the new size; before a root exists
  // only the update is requested.
  pm_.NeedUpdate();
  if (pm_.GetRoot()) pm_.SendNotify(pm_.GetRoot(), notify::kWindowSize);
}

void WindowImplBase::changeEvent(QEvent* event) {
  if (event->type() == QEvent::ActivationChange) {
    bool handled = false;
    // wParam is 1 when this window has just become active and 0 when it has lost activation.
    HandleMessage(uimsg::kActivate, isActiveWindow() ? 1 : 0, 0, handled);
  }
  QWidget::changeEvent(event);
}

void WindowImplBase::showEvent(QShowEvent* event) {
  // Runs on every show; WatchScreen connects the screen signals once, the first time a native
  // window exists, and returns early after that.
  WatchScreen();
  // No edit takes the focus (and shows its caret) just because the window appeared.
  if (!focusWidget()) setFocus(Qt::OtherFocusReason);
  QWidget::showEvent(event);
}

void WindowImplBase::WatchScreen() {
  if (screenWatched_ || !windowHandle()) return;
  screenWatched_ = true;
  auto connectScreen = [this](QScreen* screen) {
    if (!screen) return;
    QObject::connect(screen, &QScreen::geometryChanged, this, [this]() { SendMessage(uimsg::kDisplayChange); });
    QObject::connect(screen, &QScreen::logicalDotsPerInchChanged, this, [this](qreal dpi) {
      const int d = qRound(dpi);
      // Both 16-bit halves carry the rounded logical dpi, e.g. 96 gives wParam 0x00600060.
      SendMessage(uimsg::kDpiChanged, (d << 16) | d);
    });
  };
  connectScreen(windowHandle()->screen());
  // When the window moves to another screen, that screen's signals are connected as well;
  // connections to earlier screens are left in place.
  QObject::connect(windowHandle(), &QWindow::screenChanged, this, [this, connectScreen](QScreen* screen) {
    connectScreen(screen);
    SendMessage(uimsg::kDisplayChange);
  });
}

void WindowImplBase::enterEvent(QEnterEvent*) {
  bool handled = false;
  HandleMessage(uimsg::kMouseHover, 0, 0, handled);
}

void WindowImplBase::leaveEvent(QEvent*) {
  bool handled = false;
  HandleMessage(uimsg::kMouseLeave, 0, 0, handled);
}

bool WindowImplBase::InCaption(const QPoint& p) const {
  const RectValues c = pm_.GetCaptionRect();
  // A bottom of 0 or less means the layout has no caption. Left, top and bottom are measured from
  // the window's top-left, right is an inset from the right edge; e.g. "0,0,0,32" at scale 1 makes
  // the top 32 pixels of the full width draggable.
  if (c.b <= 0) return false;
  return p.x() >= pm_.ScaleValue(c.l) && p.x() < width() - pm_.ScaleValue(c.r) && p.y() >= pm_.ScaleValue(c.t) &&
         p.y() < pm_.ScaleValue(c.b);
}

Qt::Edges WindowImplBase::SizeEdges(const QPoint& p) const {
  const RectValues s = pm_.GetSizeBox();
  Qt::Edges edges;
  if (isMaximized()) return edges;
  // Each side of the sizebox is a border width in layout units and 0 turns that side off; near a
  // corner two edges combine, e.g. "4,4,4,4" at (2,2) gives Left|Top.
  if (s.l > 0 && p.x() < pm_.ScaleValue(s.l)) edges |= Qt::LeftEdge;
  if (s.r > 0 && p.x() >= width() - pm_.ScaleValue(s.r)) edges |= Qt::RightEdge;
  if (s.t > 0 && p.y() < pm_.ScaleValue(s.t)) edges |= Qt::TopEdge;
  if (s.b > 0 && p.y() >= height() - pm_.ScaleValue(s.b)) edges |= Qt::BottomEdge;
  return edges;
}

void WindowImplBase::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  const Qt::Edges edges = SizeEdges(p);
  // Where a sizebox edge overlaps the caption, resizing wins; the window system carries out the
  // resize or move when it supports it.
  if (edges && windowHandle() && windowHandle()->startSystemResize(edges)) return;
  if (!InCaption(p) || isMaximized()) return;
  if (windowHandle() && windowHandle()->startSystemMove()) return;
  // Platforms without a system move: follow the mouse ourselves.
  manualDrag_ = true;
  // Keeping the offset from the frame's corner to the pointer stops the window from jumping under
  // the cursor on the first move.
  dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void WindowImplBase::mouseMoveEvent(QMouseEvent* event) {
  if (manualDrag_) move(event->globalPosition().toPoint() - dragOffset_);
}

void WindowImplBase::mouseReleaseEvent(QMouseEvent*) { manualDrag_ = false; }

void WindowImplBase::mouseDoubleClickEvent(QMouseEvent* event) {
  // Double click on the title bar maximises or restores when the window offers it.
  if (!InCaption(event->position().toPoint())) return;
  // A window without a maxbtn offers no maximise, so the double click does nothing.
  if (!FindControl(QStringLiteral("maxbtn"))) return;
  TNotifyUI msg;
  msg.sType = notify::kClick;
  msg.sSenderName = isMaximized() ? QStringLiteral("restorebtn") : QStringLiteral("maxbtn");
  // The notification is built by hand and passed straight to OnClick, as if the matching button
  // had been clicked; pSender is null when that button is absent.
  msg.pSender = FindControl(msg.sSenderName);
  OnClick(msg);
}

}  // namespace vui
