#pragma once
// Text controls: a one-line label and a multi-line text.
#include "ui/control.h"

namespace vui {

class CLabelUI : public CControlUI {
 public:
  CLabelUI();
  QString GetClass() const override { return QStringLiteral("Label"); }
  // Qt::Alignment flags (left/center/right with top/vcenter/bottom).
  int GetTextAlign() const { return align_; }
  void SetTextAlign(int align);
  RectValues GetTextPadding() const { return textPadding_; }
  void SetTextPadding(const RectValues& padding);
  bool IsWordWrap() const { return wordWrap_; }
  void SetWordWrap(bool wrap);
  void SetAttribute(const QString& name, const QString& value) override;
  void PaintText(QPainter& painter) override;

 protected:
  // The colour to write with in the current state.
  virtual QColor CurrentTextColor() const;
  // Draws `text` into the text area with the label's alignment, wrapping and eliding.
  void DrawLabelText(QPainter& painter, const QString& text, const QColor& color);
  QRect TextRect() const;

 private:
  int align_;
  RectValues textPadding_;
  bool wordWrap_ = false;
  bool endEllipsis_ = false;
};

class CTextUI : public CLabelUI {
 public:
  CTextUI();
  QString GetClass() const override { return QStringLiteral("Text"); }
};

// Reads "left|vcenter"-style alignment lists into Qt flags, starting from `current`.
int ParseTextAlign(const QString& value, int current, bool vertical);

}  // namespace vui
