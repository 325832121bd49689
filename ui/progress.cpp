/*
 * Keeps an integer value clamped between a minimum and a maximum and draws the filled share of the
 * control by clipping the fore colour and fore picture to FilledRect. CSliderUI adds a thumb
 * placed by the same fraction of the range, and ValueAt turns a pointer position back into a
 * value, snapped to the change step. A press starts a drag (dragging_), moves raise
 * movevaluechanged, and a release raises valuechanged. dragging_, hot_ and the enabled state
 * choose which thumb picture is drawn.
 */
#include "ui/progress.h"

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "ui/render_engine.h"

namespace vui {

// A minimum above the maximum drags the maximum along, and SetValue then re-clamps the value, e.g.
// range 0..100 at 50 followed by SetMinValue(80) leaves the value at 80.
void CProgressUI::SetMinValue(int v) {
  min_ = v;
  if (max_ < min_) max_ = min_;
  SetValue(value_);
  update();
}

// A maximum below the minimum drags the minimum along, so min_ <= max_ always holds for the clamp
// in SetValue.
void CProgressUI::SetMaxValue(int v) {
  max_ = v;
  if (min_ > max_) min_ = max_;
  SetValue(value_);
  update();
}

// std::clamp needs min_ <= max_, which both range setters keep; an unchanged value returns early
// without a repaint.
void CProgressUI::SetValue(int v) {
  v = std::clamp(v, min_, max_);
  if (v == value_) return;
  value_ = v;
  update();
}

void CProgressUI::SetHorizontal(bool h) {
  horizontal_ = h;
  update();
}

void CProgressUI::SetForeColor(const QColor& c) {
  foreColor_ = c;
  update();
}

// Names are matched without regard to case; names not handled here fall through to CLabelUI, and
// an unparsable forecolor leaves the current colour.
void CProgressUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("min"))
    SetMinValue(ParseIntValue(value));
  else if (name == QLatin1String("max"))
    SetMaxValue(ParseIntValue(value));
  else if (name == QLatin1String("value"))
    SetValue(ParseIntValue(value));
  else if (name == QLatin1String("hor"))
    SetHorizontal(ParseBoolValue(value));
  else if (name == QLatin1String("forecolor")) {
    if (auto c = ParseColorValue(value)) SetForeColor(*c);
  } else if (name == QLatin1String("disabledforeimage"))
    disabledForeImage_ = value;
  else
    CLabelUI::SetAttribute(rawName, value);
}

// The fraction is (value - min) / range, rounded to whole pixels, and an empty range counts as
// zero; e.g. 0..200 at 50 on a 100-pixel-wide bar gives 25 pixels. A vertical bar fills upward
// from the bottom edge.
QRect CProgressUI::FilledRect() const {
  const int range = max_ - min_;
  const double part = range > 0 ? static_cast<double>(value_ - min_) / range : 0.0;
  if (horizontal_) return QRect(0, 0, static_cast<int>(width() * part + 0.5), height());
  const int h = static_cast<int>(height() * part + 0.5);
  return QRect(0, height() - h, width(), h);
}

void CProgressUI::PaintStatusImage(QPainter& painter) {
  const QRect filled = FilledRect();
  // At the minimum the filled part is empty and nothing is drawn.
  if (filled.isEmpty()) return;
  painter.save();
  // The clip cuts the colour fill and the picture, both drawn over the whole control, down to the
  // filled part.
  painter.setClipRect(filled);
  if (foreColor_.isValid()) FillBackground(painter, foreColor_);
  // The disabled picture replaces the fore picture only while the control is disabled and that
  // picture is set.
  const QString& fore = !isEnabled() && !disabledForeImage_.isEmpty() ? disabledForeImage_ : GetForeImage();
  if (!fore.isEmpty()) DrawImage(painter, fore);
  painter.restore();
}

void CSliderUI::SetThumbSize(const QSize& s) {
  thumbSize_ = s;
  update();
}

void CSliderUI::SetThumbImage(const QString& image) {
  thumbImage_ = image;
  update();
}

// The thumb's leading edge travels over extent minus thumb size and is centred on the other axis;
// e.g. width 112, thumb 12, value 50 of 0..100 gives x = 50. Vertical sliders are inverted so the
// minimum sits at the bottom.
QRect CSliderUI::GetThumbRect() const {
  const QSize t(Scale(thumbSize_.width()), Scale(thumbSize_.height()));
  const int range = GetMaxValue() - GetMinValue();
  const double part = range > 0 ? static_cast<double>(GetValue() - GetMinValue()) / range : 0.0;
  if (IsHorizontal()) {
    const int x = static_cast<int>((width() - std::max(1, t.width())) * part + 0.5);
    return QRect(x, (height() - t.height()) / 2, t.width(), t.height());
  }
  const int y = static_cast<int>((height() - std::max(1, t.height())) * (1.0 - part) + 0.5);
  return QRect((width() - t.width()) / 2, y, t.width(), t.height());
}

// The inverse of GetThumbRect: the point is taken as the thumb's centre, so half the thumb is
// subtracted first; e.g. width 112, thumb 12, x = 56 gives (56 - 6) / 100 = 0.5, which is 50 in
// 0..100.
int CSliderUI::ValueAt(const QPoint& p) const {
  const QSize t(Scale(thumbSize_.width()), Scale(thumbSize_.height()));
  const int range = GetMaxValue() - GetMinValue();
  double part;
  // The thumb's left (top) edge runs over [0, extent − thumb]; a thumb of no size still covers a pixel.
  if (IsHorizontal()) {
    const int track = std::max(1, width() - std::max(1, t.width()));
    part = static_cast<double>(p.x() - t.width() / 2) / track;
  } else {
    const int track = std::max(1, height() - std::max(1, t.height()));
    part = 1.0 - static_cast<double>(p.y() - t.height() / 2) / track;
  }
  part = std::clamp(part, 0.0, 1.0);
  int v = GetMinValue() + static_cast<int>(range * part + 0.5);
  // Snapping is relative to the minimum and rounds half up, e.g. step 10 with v = 47 gives (47 +
  // 5) / 10 * 10 = 50.
  if (step_ > 1) v = GetMinValue() + ((v - GetMinValue() + step_ / 2) / step_) * step_;
  // Snapping can pass the maximum (range 0..95, step 10, v = 95 becomes 100), so the result is
  // clamped again.
  return std::clamp(v, GetMinValue(), GetMaxValue());
}

// Thumb attributes are handled here; every other name goes to CProgressUI and from there to
// CLabelUI.
void CSliderUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("thumbsize"))
    SetThumbSize(ParseSizeValue(value));
  else if (name == QLatin1String("thumbimage"))
    SetThumbImage(value);
  else if (name == QLatin1String("thumbhotimage"))
    thumbHotImage_ = value;
  else if (name == QLatin1String("thumbpushedimage"))
    thumbPushedImage_ = value;
  else if (name == QLatin1String("thumbdisabledimage"))
    thumbDisabledImage_ = value;
  else if (name == QLatin1String("thumbcolor")) {
    // An unparsable colour keeps the previous thumb colour.
    if (auto c = ParseColorValue(value)) thumbColor_ = *c;
  } else if (name == QLatin1String("step"))
    SetChangeStep(ParseIntValue(value, 1));
  else
    CProgressUI::SetAttribute(rawName, value);
}

// The bar is painted first so the thumb lies on top of it. The picture is picked in the order
// disabled, pushed while dragging, hot, normal, each only when set; with no picture at all, a
// filled ellipse in the thumb colour is drawn instead.
void CSliderUI::PaintStatusImage(QPainter& painter) {
  CProgressUI::PaintStatusImage(painter);
  const QRect thumb = GetThumbRect();
  const QString& image = !isEnabled() && !thumbDisabledImage_.isEmpty() ? thumbDisabledImage_
                         : dragging_ && !thumbPushedImage_.isEmpty() ? thumbPushedImage_
                         : hot_ && !thumbHotImage_.isEmpty()        ? thumbHotImage_
                                                                     : thumbImage_;
  if (!image.isEmpty()) {
    CRenderEngine::DrawImageString(painter, GetManager(), thumb, image);
  } else if (thumbColor_.isValid()) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(thumbColor_);
    painter.drawEllipse(thumb);
    painter.restore();
  }
}

// A press jumps the value to the pointer at once and starts the drag; movevaluechanged is sent
// only when the value really changes.
void CSliderUI::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    event->ignore();
    return;
  }
  dragging_ = true;
  const int v = ValueAt(event->position().toPoint());
  if (v != GetValue()) {
    SetValue(v);
    SendNotify(notify::kMoveValueChanged, ToParam(v));
  }
  update();
}

// Moves count only while a drag started by a left press is running, and equal values send nothing.
void CSliderUI::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  const int v = ValueAt(event->position().toPoint());
  if (v == GetValue()) return;
  SetValue(v);
  SendNotify(notify::kMoveValueChanged, ToParam(v));
}

// The release takes the final position and always sends valuechanged, even when the value did not
// move during the drag.
void CSliderUI::mouseReleaseEvent(QMouseEvent* event) {
  if (!dragging_ || event->button() != Qt::LeftButton) {
    event->ignore();
    return;
  }
  dragging_ = false;
  SetValue(ValueAt(event->position().toPoint()));
  update();
  SendNotify(notify::kValueChanged, ToParam(GetValue()));
}

void CSliderUI::wheelEvent(QWheelEvent* event) {
  // Without the focus the wheel scrolls what is around the slider, not the value.
  if (!isEnabled() || !hasFocus()) {
    event->ignore();
    return;
  }
  // One wheel notch is 120 angle units, so smaller partial deltas (as some touchpads send) are
  // dropped. Each notch moves the value by one change step, and upward turns raise it.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0) return;
  const int old = GetValue();
  SetValue(old + notches * step_);
  // SetValue clamps the value, so at either end the value does not change and nothing is sent.
  if (GetValue() != old) SendNotify(notify::kValueChanged, ToParam(GetValue()));
}

// hot_ selects the hover thumb picture in PaintStatusImage.
void CSliderUI::enterEvent(QEnterEvent*) {
  hot_ = true;
  update();
}

void CSliderUI::leaveEvent(QEvent*) {
  hot_ = false;
  update();
}

}  // namespace vui
