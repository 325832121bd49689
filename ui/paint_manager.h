#pragma once
// One per window: the root of the control tree, the notification receivers, the timers by
// (control, id), the font table, default attributes per class, and the dpi the window is laid out for.
#include <QColor>
#include <QFont>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QSize>
#include <QString>
#include <map>
#include <memory>
#include <optional>

#include "ui/control.h"
#include "ui/ui_defs.h"
#include "ui/ui_parse.h"

class QTimer;
class QWidget;

namespace vui {

struct FontSpec {
  QString face;
  int size = 14;  // pixels at 96 dpi
  bool bold = false;
  bool underline = false;
  bool italic = false;
};

class CPaintManagerUI {
 public:
  CPaintManagerUI();
  ~CPaintManagerUI();
  CPaintManagerUI(const CPaintManagerUI&) = delete;
  CPaintManagerUI& operator=(const CPaintManagerUI&) = delete;

  // Every live paint manager (for SetAllDPI, text reload, shared fonts).
  static const QList<CPaintManagerUI*>& AllManagers();

  void Init(QWidget* paintWindow, const QString& name = QString());
  QWidget* GetPaintWindow() const { return window_; }
  QString GetName() const { return name_; }

  // The tree: the manager owns nothing but knows the root; the root belongs to the window widget.
  bool AttachDialog(CControlUI* root);
  CControlUI* GetRoot() const { return root_; }
  // Lays the root out again over the whole window.
  void NeedUpdate();

  CControlUI* FindControl(const QString& name) const;
  static CControlUI* FindSubControlByName(CControlUI* parent, const QString& name);

  void AddNotifier(INotifyUI* notifier);
  void RemoveNotifier(INotifyUI* notifier);
  void SendNotify(CControlUI* sender, const QString& type, std::intptr_t wParam = 0, std::intptr_t lParam = 0);
  void SendNotify(TNotifyUI& msg);

  bool SetTimer(CControlUI* control, int timerId, int intervalMs);
  bool KillTimer(CControlUI* control, int timerId);
  void KillTimers(CControlUI* control);
  bool HasTimer(CControlUI* control, int timerId) const;

  // dpi: 96 = scale 1.0, 144 = 1.5. Changing it rescales the window and lays it out again.
  void SetDPI(int dpi);
  int GetDPI() const { return dpi_; }
  double GetScale() const { return dpi_ / 96.0; }
  int ScaleValue(int v) const;
  static void SetAllDPI(int dpi);
  // Drops pictures rendered for another scale and repaints.
  void ResetDPIAssets();

  // Font table: id -> face/size/style. Shared fonts are seen by every manager.
  void AddFont(int id, const FontSpec& fontSpec, bool shared = false);
  void SetDefaultFont(const FontSpec& fontSpec, bool shared = false);
  void RemoveAllFonts();
  static void RemoveAllSharedFonts();
  QFont GetFont(int id) const;  // scaled; the default font when id is unknown
  QFont GetDefaultFont() const;

  // <Default name="Button" value="…"/> entries of the layouts.
  void AddDefaultAttributeList(const QString& controlClass, const QString& list);
  QString GetDefaultAttributeList(const QString& controlClass) const;

  // Window properties from the layout's <Window> element, in layout units.
  QSize GetInitSize() const { return initSize_; }
  void SetInitSize(const QSize& s) { initSize_ = s; }
  RectValues GetCaptionRect() const { return caption_; }
  void SetCaptionRect(const RectValues& r) { caption_ = r; }
  RectValues GetSizeBox() const { return sizeBox_; }
  void SetSizeBox(const RectValues& r) { sizeBox_ = r; }
  QSize GetMinInfo() const { return minInfo_; }
  void SetMinInfo(const QSize& s) { minInfo_ = s; }
  QSize GetMaxInfo() const { return maxInfo_; }
  void SetMaxInfo(const QSize& s) { maxInfo_ = s; }

  // Hue/saturation/lightness adjustment applied to pictures drawn with hsl='true' (0..359, 0..200, 0..200; 100 = as is).
  void SetHSL(bool use, int hue = 180, int saturation = 100, int lightness = 100);
  bool IsUseHSL() const { return useHsl_; }
  int GetHue() const { return hue_; }
  int GetSaturation() const { return saturation_; }
  int GetLightness() const { return lightness_; }

  void ReloadText();

  // The UI message loop: runs until PostQuitMessage; returns its exit code.
  static int MessageLoop();
  static void PostQuitMessage(int exitCode = 0);

 private:
  void ApplyScaleToTree();
  QString name_;
  QWidget* window_ = nullptr;
  QPointer<CControlUI> root_;  // the tree belongs to the window widget and may go first
  QList<INotifyUI*> notifiers_;
  std::map<std::pair<CControlUI*, int>, QTimer*> timers_;
  int dpi_ = 96;
  QMap<int, FontSpec> fonts_;
  std::optional<FontSpec> defaultFont_;
  QHash<QString, QString> defaults_;
  QSize initSize_;
  RectValues caption_;
  RectValues sizeBox_;
  QSize minInfo_;
  QSize maxInfo_;
  bool useHsl_ = false;
  int hue_ = 180, saturation_ = 100, lightness_ = 100;
};

}  // namespace vui
