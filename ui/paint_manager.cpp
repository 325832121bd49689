/*
 * Runs one paint manager per window: each registers itself in a process-wide list, holds the root
 * of the control tree and walks it to push scale, font and text changes, passes notifications to
 * its registered receivers, and runs timers keyed by control and id. Fonts are looked up in the
 * window's own table first, then in a table shared by all managers, then fall back to a default.
 * Init must supply the window before AttachDialog, so that the root is parented to it and laid out
 * over its size.
 */
#include "ui/paint_manager.h"

#include <QApplication>
#include <QPointer>
#include <algorithm>
#include <functional>
#include <QTimer>
#include <QWidget>

#include "ui/control.h"
#include "ui/render_engine.h"
#include "ui/ui_log.h"

namespace vui {
namespace {

QList<CPaintManagerUI*>& Registry() {
  static QList<CPaintManagerUI*> managers;
  return managers;
}

struct SharedFonts {
  QMap<int, FontSpec> fonts;
  std::optional<FontSpec> defaultFont;
};

SharedFonts& Shared() {
  static SharedFonts shared;
  return shared;
}

// SetDPI accepts only these values; any other becomes 96.
constexpr int kAllowedDpi[] = {48, 72, 96, 120, 144, 168, 192};

QFont MakeFont(const FontSpec& fontSpec, double scale) {
  QFont f;
  if (!fontSpec.face.isEmpty()) f.setFamilies({fontSpec.face});
  // Pixel size rounds to nearest with a floor of 1: size 13 at scale 1.5 gives 19.5 + 0.5, so 20.
  f.setPixelSize(std::max(1, static_cast<int>(fontSpec.size * scale + 0.5)));
  f.setBold(fontSpec.bold);
  f.setUnderline(fontSpec.underline);
  f.setItalic(fontSpec.italic);
  return f;
}

// Pre-order walk over QObject children; a child that is not a control is skipped together with
// everything under it.
void WalkTree(CControlUI* control, const std::function<void(CControlUI*)>& fn) {
  if (!control) return;
  fn(control);
  for (QObject* child : control->children())
    if (auto* c = dynamic_cast<CControlUI*>(child)) WalkTree(c, fn);
}

}  // namespace

CPaintManagerUI::CPaintManagerUI() { Registry().append(this); }

CPaintManagerUI::~CPaintManagerUI() {
  Registry().removeAll(this);
  // The timers have no Qt parent, so the map owns them.
  for (auto& [key, timer] : timers_) delete timer;
  timers_.clear();
  // Controls still pointing at this manager are detached; root_ is a QPointer, so a tree already
  // destroyed with its window is skipped.
  if (root_) WalkTree(root_, [this](CControlUI* c) {
    if (c->GetManager() == this) c->SetManager(nullptr);
  });
}

const QList<CPaintManagerUI*>& CPaintManagerUI::AllManagers() { return Registry(); }

void CPaintManagerUI::Init(QWidget* paintWindow, const QString& name) {
  window_ = paintWindow;
  name_ = name;
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
  if (!root) return false;
  root_ = root;
  if (window_ && root->parentWidget() != window_) root->setParent(window_);
  root->SetManager(this);
  NeedUpdate();
  return true;
}

void CPaintManagerUI::NeedUpdate() {
  if (root_ && window_) root_->SetPos(QRect(QPoint(0, 0), window_->size()));
}

CControlUI* CPaintManagerUI::FindControl(const QString& name) const {
  return root_ ? root_->FindControlByName(name) : nullptr;
}

CControlUI* CPaintManagerUI::FindSubControlByName(CControlUI* parent, const QString& name) {
  return parent ? parent->FindControlByName(name) : nullptr;
}

void CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
  if (notifier && !notifiers_.contains(notifier)) notifiers_.append(notifier);
}

void CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) { notifiers_.removeAll(notifier); }

void CPaintManagerUI::SendNotify(CControlUI* sender, const QString& type, std::intptr_t wParam,
                                 std::intptr_t lParam) {
  TNotifyUI msg;
  msg.sType = type;
  msg.pSender = sender;
  msg.sSenderName = sender ? sender->GetName() : QString();
  msg.wParam = wParam;
  msg.lParam = lParam;
  SendNotify(msg);
}

void CPaintManagerUI::SendNotify(TNotifyUI& msg) {
  // A receiver may remove itself (or others) while handling: walk a copy, skip the removed.
  const QList<INotifyUI*> receivers = notifiers_;
  for (INotifyUI* n : receivers)
    if (notifiers_.contains(n)) n->Notify(msg);
}

bool CPaintManagerUI::SetTimer(CControlUI* control, int timerId, int intervalMs) {
  if (!control || intervalMs < 0) return false;
  const auto key = std::make_pair(control, timerId);
  // operator[] inserts a null entry for a new key; an existing timer is reused and restarted with
  // the new interval.
  QTimer*& timer = timers_[key];
  if (!timer) {
    timer = new QTimer();
    // The guard makes a timeout that comes after the control is destroyed do nothing.
    QPointer<CControlUI> guard(control);
    QObject::connect(timer, &QTimer::timeout, [guard, timerId]() {
      if (guard) guard->DoTimer(timerId);
    });
  }
  timer->start(intervalMs);
  return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, int timerId) {
  const auto it = timers_.find(std::make_pair(control, timerId));
  if (it == timers_.end()) return false;
  it->second->stop();
  // deleteLater rather than delete, so killing a timer from inside its own timeout handler keeps
  // the emitting timer alive until the handler returns.
  it->second->deleteLater();
  timers_.erase(it);
  return true;
}

void CPaintManagerUI::KillTimers(CControlUI* control) {
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->first.first == control) {
      it->second->stop();
      it->second->deleteLater();
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
}

bool CPaintManagerUI::HasTimer(CControlUI* control, int timerId) const {
  return timers_.count(std::make_pair(control, timerId)) != 0;
}

void CPaintManagerUI::SetDPI(int dpi) {
  if (std::find(std::begin(kAllowedDpi), std::end(kAllowedDpi), dpi) == std::end(kAllowedDpi)) {
    LogUi(QStringLiteral("dpi %1 is not supported, using 96").arg(dpi));
    dpi = 96;
  }
  if (dpi == dpi_) return;
  // The ratio is taken against the old dpi: going from 96 to 144 turns an 800x600 window into
  // 1200x900.
  const double ratio = static_cast<double>(dpi) / dpi_;
  dpi_ = dpi;
  if (window_ && window_->isWindow()) {
    const QSize s = window_->size();
    window_->resize(static_cast<int>(s.width() * ratio + 0.5), static_cast<int>(s.height() * ratio + 0.5));
  }
  ResetDPIAssets();
}

// Rounds half away from zero: at dpi 144, 3 gives 4.5 + 0.5 = 5 and -3 gives -4.5 - 0.5 = -5
// before truncation. At 96 the value passes through untouched.
int CPaintManagerUI::ScaleValue(int v) const { return dpi_ == 96 ? v : static_cast<int>(v * GetScale() + (v >= 0 ? 0.5 : -0.5)); }

void CPaintManagerUI::SetAllDPI(int dpi) {
  for (CPaintManagerUI* pm : Registry()) pm->SetDPI(dpi);
}

void CPaintManagerUI::ResetDPIAssets() {
  ApplyScaleToTree();
  NeedUpdate();
  if (window_) window_->update();
}

void CPaintManagerUI::AddFont(int id, const FontSpec& fontSpec, bool shared) {
  if (shared)
    Shared().fonts.insert(id, fontSpec);
  else
    fonts_.insert(id, fontSpec);
  // Adding a font rescales only this manager's tree, even when the font is shared.
  ApplyScaleToTree();
}

void CPaintManagerUI::SetDefaultFont(const FontSpec& fontSpec, bool shared) {
  if (shared)
    Shared().defaultFont = fontSpec;
  else
    defaultFont_ = fontSpec;
  ApplyScaleToTree();
}

void CPaintManagerUI::RemoveAllFonts() {
  fonts_.clear();
  defaultFont_.reset();
  RemoveAllSharedFonts();
}

void CPaintManagerUI::RemoveAllSharedFonts() {
  Shared().fonts.clear();
  Shared().defaultFont.reset();
}

QFont CPaintManagerUI::GetDefaultFont() const {
  if (defaultFont_) return MakeFont(*defaultFont_, GetScale());
  if (Shared().defaultFont) return MakeFont(*Shared().defaultFont, GetScale());
  return MakeFont(FontSpec{}, GetScale());
}

// A negative id goes straight to the default font, and the own table hides a shared entry with the
// same id.
QFont CPaintManagerUI::GetFont(int id) const {
  if (id >= 0) {
    const auto own = fonts_.constFind(id);
    if (own != fonts_.constEnd()) return MakeFont(*own, GetScale());
    const auto shared = Shared().fonts.constFind(id);
    if (shared != Shared().fonts.constEnd()) return MakeFont(*shared, GetScale());
  }
  return GetDefaultFont();
}

void CPaintManagerUI::AddDefaultAttributeList(const QString& controlClass, const QString& list) {
  // Keys are lowered so that class names match whatever their case.
  defaults_.insert(controlClass.toLower(), list);
}

QString CPaintManagerUI::GetDefaultAttributeList(const QString& controlClass) const {
  return defaults_.value(controlClass.toLower());
}

void CPaintManagerUI::SetHSL(bool use, int hue, int saturation, int lightness) {
  useHsl_ = use;
  // Out-of-range values are clamped; for example, hue 400 becomes 359.
  hue_ = std::clamp(hue, 0, 359);
  saturation_ = std::clamp(saturation, 0, 200);
  lightness_ = std::clamp(lightness, 0, 200);
  if (window_) window_->update();
}

void CPaintManagerUI::ReloadText() {
  if (root_) WalkTree(root_, [](CControlUI* c) { c->ReloadText(); });
}

int CPaintManagerUI::MessageLoop() { return QApplication::exec(); }

void CPaintManagerUI::PostQuitMessage(int exitCode) { QCoreApplication::exit(exitCode); }

void CPaintManagerUI::ApplyScaleToTree() {
  if (root_) WalkTree(root_, [](CControlUI* c) { c->ApplyScale(); });
}

}  // namespace vui
