#pragma once
// Progress bar and slider. The slider raises "movevaluechanged" while it is dragged and
// "valuechanged" when it is released (or moved by the wheel, which it takes only with the focus).
#include "ui/label.h"

namespace vui {

class CProgressUI : public CLabelUI {
 public:
  QString GetClass() const override { return QStringLiteral("Progress"); }
  int GetMinValue() const { return min_; }
  void SetMinValue(int v);
  int GetMaxValue() const { return max_; }
  void SetMaxValue(int v);
  int GetValue() const { return value_; }
  // Kept within minimum..maximum.
  virtual void SetValue(int v);
  bool IsHorizontal() const { return horizontal_; }
  void SetHorizontal(bool h);
  QColor GetForeColor() const { return foreColor_; }
  void SetForeColor(const QColor& c);
  void SetAttribute(const QString& name, const QString& value) override;
  void PaintStatusImage(QPainter& painter) override;

 protected:
  // The part of the control that shows the value.
  QRect FilledRect() const;

 private:
  int min_ = 0;
  int max_ = 100;
  int value_ = 0;
  bool horizontal_ = true;
  QColor foreColor_;
  QString disabledForeImage_;  // "disabledforeimage": the filled part while disabled
};

class CSliderUI : public CProgressUI {
 public:
  QString GetClass() const override { return QStringLiteral("Slider"); }
  int GetChangeStep() const { return step_; }
  void SetChangeStep(int step) { step_ = std::max(1, step); }
  QSize GetThumbSize() const { return thumbSize_; }
  void SetThumbSize(const QSize& s);
  void SetThumbImage(const QString& image);
  QRect GetThumbRect() const;
  bool IsDragging() const { return dragging_; }
  void SetAttribute(const QString& name, const QString& value) override;
  void PaintStatusImage(QPainter& painter) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  int ValueAt(const QPoint& p) const;
  int step_ = 1;
  QSize thumbSize_{12, 12};
  QString thumbImage_, thumbHotImage_, thumbPushedImage_, thumbDisabledImage_;
  QColor thumbColor_;
  bool dragging_ = false;
  bool hot_ = false;
};

}  // namespace vui
