#pragma once
// Helpers for the UI layer's tests: mouse events sent straight to a control, a recording
// notification receiver, a temporary skin folder.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QWindow>
#include <vector>

#include "ui/ui_layer.h"

namespace vui::test {

inline void Mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers mods = Qt::NoModifier) {
  const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(Qt::LeftButton);
  const QPointF global = w->mapToGlobal(QPointF(pos));
  QMouseEvent e(type, QPointF(pos), global, type == QEvent::MouseMove ? Qt::NoButton : button, held, mods);
  QApplication::sendEvent(w, &e);
}

// A click delivered through the window, as the platform delivers it (focus follows the click).
inline void WindowClick(QWidget* w, QPoint pos = {2, 2}) {
  QWindow* window = w->window()->windowHandle();
  const QPointF local = QPointF(w->mapTo(w->window(), pos));
  const QPointF global = w->mapToGlobal(QPointF(pos));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(window, &release);
}

inline void Click(QWidget* w, QPoint pos = {2, 2}) {
  Mouse(w, QEvent::MouseButtonPress, pos);
  Mouse(w, QEvent::MouseButtonRelease, pos);
}

// Records every notification of a paint manager.
struct Recorder : INotifyUI {
  struct Entry {
    QString type, name;
    std::intptr_t wParam, lParam;
  };
  std::vector<Entry> seen;
  void Notify(TNotifyUI& msg) override { seen.push_back({msg.sType, msg.sSenderName, msg.wParam, msg.lParam}); }
  int Count(const QString& type) const {
    int n = 0;
    for (const Entry& e : seen) n += e.type == type;
    return n;
  }
};

// A skin folder of our own with the given files.
struct TempSkin {
  QTemporaryDir dir;
  void Write(const QString& name, const QByteArray& content) {
    const QString path = dir.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(content);
  }
  QString Path(const QString& name) const { return dir.filePath(name); }
};

// Builds a layout held in text into a sized, unshown root.
inline CControlUI* BuildText(CPaintManagerUI& pm, QWidget& host, const QString& xml, QSize size = {400, 300},
                             IDialogBuilderCallback* callback = nullptr) {
  pm.Init(&host);
  host.resize(size);
  CDialogBuilder builder;
  CControlUI* root = builder.CreateFromText(xml, callback, &pm);
  if (root) pm.AttachDialog(root);
  return root;
}

}  // namespace vui::test

#include <QDeadlineTimer>
#include <QEventLoop>
#include <QThread>

namespace vui::test {
// Runs the event loop until pred() holds or the (generous) time is up; returns pred().
template <typename Pred>
bool WaitUntil(Pred pred, int ms = 5000) {
  QDeadlineTimer deadline(ms);
  while (!pred() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return pred();
}
}  // namespace vui::test
