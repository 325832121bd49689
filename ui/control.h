#pragma once
// The base of every control: a QWidget with a name, a text (or a text id), user data, colours and
// pictures, a border, a font index from the window's font table, and its size rules for the layouts.
// Sizes are in layout units: the paint manager scales them by its dpi (96 = 1.0).
#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>
#include <cstdint>

#include "ui/ui_defs.h"
#include "ui/ui_parse.h"

class QPainter;

namespace vui {

class CControlUI : public QWidget {
 public:
  CControlUI();
  ~CControlUI() override;
  CControlUI(const CControlUI&) = delete;
  CControlUI& operator=(const CControlUI&) = delete;

  // The class name the layouts use ("Button", "DeviceKeyButton" …).
  virtual QString GetClass() const { return QStringLiteral("Control"); }

  QString GetName() const { return name_; }
  void SetName(const QString& name);
  virtual QString GetText() const { return text_; }
  virtual void SetText(const QString& text);
  // Shows the language text of this id now and after every language switch.
  QString GetTextId() const { return textId_; }
  void SetTextId(const QString& textId);
  QString GetUserData() const { return userData_; }
  void SetUserData(const QString& data) { userData_ = data; }
  std::uintptr_t GetTag() const { return tag_; }
  void SetTag(std::uintptr_t tag) { tag_ = tag; }
  QString GetToolTip() const { return toolTip(); }
  void SetToolTip(const QString& text) { setToolTip(text); }
  void SetToolTipId(const QString& textId);

  // Visible is the control's own flag (a control inside a hidden window still counts as visible).
  bool IsVisible() const { return visible_; }
  virtual void SetVisible(bool visible);
  bool IsEnabled() const { return isEnabled(); }
  virtual void SetEnabled(bool enabled);
  bool IsMouseEnabled() const { return mouseEnabled_; }
  void SetMouseEnabled(bool enabled);
  bool IsFloat() const { return float_; }
  void SetFloat(bool f);

  QColor GetBkColor() const { return bkColor_; }
  void SetBkColor(const QColor& c);
  void SetBkColor(std::uint32_t argb) { SetBkColor(ArgbToColor(argb)); }
  QString GetBkImage() const { return bkImage_; }
  void SetBkImage(const QString& image);
  QString GetForeImage() const { return foreImage_; }
  void SetForeImage(const QString& image);
  QColor GetTextColor() const { return textColor_; }
  void SetTextColor(const QColor& c);
  QColor GetDisabledTextColor() const { return disabledTextColor_; }
  void SetDisabledTextColor(const QColor& c);
  int GetBorderSize() const { return borderSize_; }
  void SetBorderSize(int size);
  QColor GetBorderColor() const { return borderColor_; }
  void SetBorderColor(const QColor& c);
  QSize GetBorderRound() const { return borderRound_; }
  void SetBorderRound(const QSize& r);
  int GetFont() const { return font_; }
  void SetFont(int fontId);

  // Layout rules, in layout units (0 = take what the layout gives).
  int GetFixedWidth() const { return fixedWidth_; }
  void SetFixedWidth(int w);
  int GetFixedHeight() const { return fixedHeight_; }
  void SetFixedHeight(int h);
  int GetMinWidth() const { return minWidth_; }
  void SetMinWidth(int w);
  int GetMaxWidth() const { return maxWidth_; }
  void SetMaxWidth(int w);
  int GetMinHeight() const { return minHeight_; }
  void SetMinHeight(int h);
  int GetMaxHeight() const { return maxHeight_; }
  void SetMaxHeight(int h);
  RectValues GetPadding() const { return padding_; }
  void SetPadding(const RectValues& padding);
  // Position of a floating control inside its parent ("pos" attribute: l,t,r,b).
  RectValues GetFloatPos() const { return floatPos_; }
  void SetFloatPos(const RectValues& pos);

  // Places the control (pixels, in its parent's coordinates); containers lay out their children.
  virtual void SetPos(const QRect& rc);
  QRect GetPos() const { return geometry(); }
  // Re-lays out this control's parent (size or visibility changed) / this control's children.
  void NeedParentUpdate();
  virtual void NeedUpdate() {}
  void Invalidate() { update(); }

  CPaintManagerUI* GetManager() const { return manager_; }
  virtual void SetManager(CPaintManagerUI* manager);
  CControlUI* GetParent() const;
  // This control when its name matches, else a descendant with that name (case-insensitive).
  virtual CControlUI* FindControlByName(const QString& name);
  // Called once after the layout that holds the control has been built.
  virtual void DoInit() {}

  // Attributes by name, compared without regard to letter case; unknown names are ignored.
  virtual void SetAttribute(const QString& name, const QString& value);
  // name="value" pairs, as in the layouts' <Default> entries.
  void SetAttributeList(const QString& list);

  // Timers by (control, id): each tick calls DoTimer(id).
  bool SetTimer(int timerId, int intervalMs);
  void KillTimer(int timerId);
  void KillTimers();
  // Default: raises a "timer" notification with wParam = id.
  virtual void DoTimer(int timerId);

  // Takes the language texts again after a language switch (containers recurse).
  virtual void ReloadText();
  // The window's font table or dpi changed (for controls that hold Qt widgets of their own).
  virtual void ApplyScale();

  // Sends a notification through the window's paint manager (none when the control has no window).
  void SendNotify(const QString& type, std::intptr_t wParam = 0, std::intptr_t lParam = 0);

  // Painting, in order: background colour, background image, state images, text, border.
  virtual void DoPaint(QPainter& painter);
  virtual void PaintBkColor(QPainter& painter);
  virtual void PaintBkImage(QPainter& painter);
  virtual void PaintStatusImage(QPainter& painter);
  virtual void PaintText(QPainter& painter);
  virtual void PaintBorder(QPainter& painter);
  // Draws an image string over this control (dest is relative to the control); false when it failed.
  bool DrawImage(QPainter& painter, const QString& imageString);

  // Layout units to pixels with the window's dpi.
  int Scale(int v) const;
  QFont GetFontObject() const;

 protected:
  void paintEvent(QPaintEvent* event) override;
  // Fills the control's area (with its rounded corners) in `color`.
  void FillBackground(QPainter& painter, const QColor& color);
  static std::intptr_t ToParam(int v) { return static_cast<std::intptr_t>(v); }

 private:
  QString name_;
  QString text_;
  QString textId_;
  QString toolTipId_;
  QString userData_;
  std::uintptr_t tag_ = 0;
  bool visible_ = true;
  bool mouseEnabled_ = true;
  bool float_ = false;
  QColor bkColor_;
  QString bkImage_;
  QString foreImage_;
  QColor textColor_;
  QColor disabledTextColor_;
  int borderSize_ = 0;
  QColor borderColor_;
  QSize borderRound_;
  int font_ = -1;
  int fixedWidth_ = 0, fixedHeight_ = 0;
  int minWidth_ = 0, maxWidth_ = 9999, minHeight_ = 0, maxHeight_ = 9999;
  RectValues padding_;
  RectValues floatPos_;
  CPaintManagerUI* manager_ = nullptr;
};

}  // namespace vui
