#pragma once
// Picture buttons: a button that draws a picture over its state images, and one whose picture can
// be panned with the mouse when it is larger than the button. Both raise "msenter"/"msleave".
#include "ui/button.h"

namespace vui {

// A button that reports the mouse entering and leaving it.
class CHoverNotifyButtonUI : public CButtonUI {
 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
};

class CHandImgButtonUI : public CHoverNotifyButtonUI {
 public:
  QString GetClass() const override { return QStringLiteral("HandImgButton"); }
  QString GetHandImage() const { return handImage_; }
  QString GetDeleteNormalImage() const { return deleteNormalImage_; }
  QString GetDeleteHotImage() const { return deleteHotImage_; }
  void SetAttribute(const QString& name, const QString& value) override;
  void PaintStatusImage(QPainter& painter) override;

 private:
  QString handImage_, deleteNormalImage_, deleteHotImage_;
};

class CHandImgSelectButtonUI : public CHoverNotifyButtonUI {
 public:
  QString GetClass() const override { return QStringLiteral("HandImgSelectButton"); }
  // Loads the picture and shows its top-left part (all of it when it fits).
  void SetHandImage(const QString& path);
  QString GetHandImage() const { return handImage_; }
  QString GetDrawString() const { return drawString_; }
  QSize GetImageSize() const { return imageSize_; }
  // The part of the picture shown, in picture pixels.
  RectValues GetCropRect() const { return crop_; }
  bool IsDragging() const { return dragging_; }
  void SetAttribute(const QString& name, const QString& value) override;
  void PaintStatusImage(QPainter& painter) override;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QSize ButtonSize() const;
  void PanAxis(int last, int now, int& lead, int& trail, int imageExtent);
  QString handImage_;
  QSize imageSize_;
  QString drawString_;
  RectValues crop_;
  bool dragging_ = false;
  QPoint last_;
};

// The cursor a "cursor" attribute value names; nullopt for names it does not know.
std::optional<Qt::CursorShape> CursorByName(const QString& name);

}  // namespace vui
