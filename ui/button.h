#pragma once
// Buttons and their selectable forms: the option (with groups) and the check box.
#include "ui/label.h"

namespace vui {

class CButtonUI : public CLabelUI {
 public:
  CButtonUI();
  QString GetClass() const override { return QStringLiteral("Button"); }

  // Raises "click" (the button was pressed and released over itself).
  virtual bool Activate();

  QString GetNormalImage() const { return normalImage_; }
  void SetNormalImage(const QString& image);
  QString GetHotImage() const { return hotImage_; }
  void SetHotImage(const QString& image);
  QString GetPushedImage() const { return pushedImage_; }
  void SetPushedImage(const QString& image);
  void SetDisabledImage(const QString& image);
  void SetHotForeImage(const QString& image);
  void SetHotBkColor(const QColor& c);
  void SetPushedBkColor(const QColor& c);

  // The state the layer keeps for the mouse: hot (hover), pushed, captured (pressed inside).
  bool IsHot() const { return hot_; }
  bool IsPushed() const { return pushed_; }
  bool IsCaptured() const { return captured_; }

  void SetAttribute(const QString& name, const QString& value) override;
  void PaintBkColor(QPainter& painter) override;
  void PaintStatusImage(QPainter& painter) override;

 protected:
  void SetHot(bool hot);
  void SetPushed(bool pushed);
  void SetCaptured(bool captured) { captured_ = captured; }
  QColor CurrentTextColor() const override;

  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool hot_ = false;
  bool pushed_ = false;
  bool captured_ = false;
  QString normalImage_, hotImage_, pushedImage_, focusedImage_, disabledImage_;
  QString hotForeImage_, pushedForeImage_;
  QColor hotBkColor_, pushedBkColor_, disabledBkColor_;
  QColor hotTextColor_, pushedTextColor_;
};

class COptionUI : public CButtonUI {
 public:
  QString GetClass() const override { return QStringLiteral("Option"); }
  QString GetGroup() const { return group_; }
  void SetGroup(const QString& group) { group_ = group; }
  bool IsSelected() const { return selected_; }
  // Selecting an option of a group clears the others of that group (in the same window).
  // With triggerEvent the change raises "selectchanged" (wParam 1 selected, 0 cleared).
  virtual void Selected(bool selected, bool triggerEvent = true);
  bool Activate() override;
  void SetSelectedImage(const QString& image);
  void SetSelectedBkColor(const QColor& c);
  void SetAttribute(const QString& name, const QString& value) override;
  void PaintBkColor(QPainter& painter) override;
  void PaintStatusImage(QPainter& painter) override;

 protected:
  QColor CurrentTextColor() const override;

 private:
  QString group_;
  bool selected_ = false;
  QString selectedImage_, selectedHotImage_, selectedForeImage_, selectedDisabledImage_;
  QColor selectedBkColor_, selectedTextColor_;
};

class CCheckBoxUI : public COptionUI {
 public:
  QString GetClass() const override { return QStringLiteral("CheckBox"); }
  bool GetCheck() const { return IsSelected(); }
  void SetCheck(bool check, bool triggerEvent = true) { Selected(check, triggerEvent); }
};

}  // namespace vui
