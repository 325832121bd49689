/*
 * Implements the button's mouse-driven hot, pushed and captured states, and the option control
 * that adds a selected state with group exclusivity. Mouse events change state through SetHot and
 * SetPushed, which repaint only on a real change. A left press inside followed by a left release
 * inside calls Activate, which sends "click" and, for an option, then selects or toggles it. Each
 * paint override takes the first state-specific image or colour that is set and otherwise falls
 * back to the base class. SetAttribute matches lower-cased markup names to fields and passes
 * unknown names down the chain.
 */
#include "ui/button.h"

#include <QMouseEvent>
#include <QPainter>
#include <functional>

#include "ui/paint_manager.h"

namespace vui {

CButtonUI::CButtonUI() { SetTextAlign(Qt::AlignCenter); }

// A disabled button returns false here, and COptionUI::Activate relies on that to leave its
// selection unchanged.
bool CButtonUI::Activate() {
  if (!isEnabled()) return false;
  SendNotify(notify::kClick);
  return true;
}

void CButtonUI::SetNormalImage(const QString& image) {
  normalImage_ = image;
  update();
}

void CButtonUI::SetHotImage(const QString& image) {
  hotImage_ = image;
  update();
}

void CButtonUI::SetPushedImage(const QString& image) {
  pushedImage_ = image;
  update();
}

void CButtonUI::SetDisabledImage(const QString& image) {
  disabledImage_ = image;
  update();
}

void CButtonUI::SetHotForeImage(const QString& image) {
  hotForeImage_ = image;
  update();
}

void CButtonUI::SetHotBkColor(const QColor& c) {
  hotBkColor_ = c;
  update();
}

void CButtonUI::SetPushedBkColor(const QColor& c) {
  pushedBkColor_ = c;
  update();
}

// The equality test keeps repeated calls from repainting; mouseMoveEvent calls SetPushed on every
// move while captured.
void CButtonUI::SetHot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  update();
}

void CButtonUI::SetPushed(bool pushed) {
  if (pushed_ == pushed) return;
  pushed_ = pushed;
  update();
}

// Names match case-insensitively, but the base class still gets the raw name. A colour value that
// fails to parse leaves the previous colour in place.
void CButtonUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  auto color = [&value](QColor& target) {
    if (auto c = ParseColorValue(value)) target = *c;
  };
  if (name == QLatin1String("normalimage"))
    SetNormalImage(value);
  else if (name == QLatin1String("hotimage"))
    SetHotImage(value);
  else if (name == QLatin1String("pushedimage"))
    SetPushedImage(value);
  else if (name == QLatin1String("focusedimage"))
    focusedImage_ = value;
  else if (name == QLatin1String("disabledimage"))
    SetDisabledImage(value);
  else if (name == QLatin1String("hotforeimage"))
    SetHotForeImage(value);
  else if (name == QLatin1String("pushedforeimage"))
    pushedForeImage_ = value;
  else if (name == QLatin1String("hotbkcolor"))
    color(hotBkColor_);
  else if (name == QLatin1String("pushedbkcolor"))
    color(pushedBkColor_);
  else if (name == QLatin1String("disabledbkcolor"))
    color(disabledBkColor_);
  else if (name == QLatin1String("hottextcolor"))
    color(hotTextColor_);
  else if (name == QLatin1String("pushedtextcolor"))
    color(pushedTextColor_);
  else
    CLabelUI::SetAttribute(rawName, value);
  // This repaint also covers the fields assigned directly above and the attributes the label
  // handles.
  update();
}

// Pushed outranks hot, and a pushed button with no pushed colour uses the hot colour. A disabled
// button always gets the label's colour.
QColor CButtonUI::CurrentTextColor() const {
  if (isEnabled()) {
    if (pushed_ && pushedTextColor_.isValid()) return pushedTextColor_;
    if ((hot_ || pushed_) && hotTextColor_.isValid()) return hotTextColor_;
  }
  return CLabelUI::CurrentTextColor();
}

void CButtonUI::PaintBkColor(QPainter& painter) {
  // Priority is disabled, pushed, hot, then the plain background; for example, a pushed button
  // with only hotBkColor set fills with the hot colour.
  QColor c = GetBkColor();
  if (!isEnabled() && disabledBkColor_.isValid())
    c = disabledBkColor_;
  else if (pushed_ && pushedBkColor_.isValid())
    c = pushedBkColor_;
  else if ((hot_ || pushed_) && hotBkColor_.isValid())
    c = hotBkColor_;
  FillBackground(painter, c);
}

void CButtonUI::PaintStatusImage(QPainter& painter) {
  // Image priority is disabled, pushed, hot, focused, normal, and each is taken only when
  // non-empty; an empty normal image draws nothing.
  const QString* image = &normalImage_;
  if (!isEnabled() && !disabledImage_.isEmpty())
    image = &disabledImage_;
  else if (pushed_ && !pushedImage_.isEmpty())
    image = &pushedImage_;
  else if ((hot_ || pushed_) && !hotImage_.isEmpty())
    image = &hotImage_;
  else if (hasFocus() && !focusedImage_.isEmpty())
    image = &focusedImage_;
  if (!image->isEmpty()) DrawImage(painter, *image);

  // Only one fore image is drawn: the pushed or hot one replaces the label's own fore image rather
  // than adding to it.
  const QString* fore = nullptr;
  if (pushed_ && !pushedForeImage_.isEmpty())
    fore = &pushedForeImage_;
  else if ((hot_ || pushed_) && !hotForeImage_.isEmpty())
    fore = &hotForeImage_;
  if (fore)
    DrawImage(painter, *fore);
  else
    CLabelUI::PaintStatusImage(painter);  // the fore image
}

void CButtonUI::enterEvent(QEnterEvent*) {
  // A disabled button never turns hot on entry, but leaving always clears hot.
  if (isEnabled()) SetHot(true);
}

void CButtonUI::leaveEvent(QEvent*) { SetHot(false); }

void CButtonUI::mousePressEvent(QMouseEvent* event) {
  // Ignoring the event lets it propagate to the parent widget. captured_ records that the press
  // began here; move and release depend on it.
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    event->ignore();
    return;
  }
  captured_ = true;
  SetPushed(true);
}

// A fast second click arrives as a double-click; treating it as a press lets its release activate
// as well.
void CButtonUI::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CButtonUI::mouseMoveEvent(QMouseEvent* event) {
  // Dragging out clears pushed and dragging back sets it again; capture is kept throughout.
  if (captured_) SetPushed(rect().contains(event->position().toPoint()));
}

void CButtonUI::mouseReleaseEvent(QMouseEvent* event) {
  // A release with no press captured here is passed on. Activating only inside the rect means a
  // press dragged out and released cancels the click.
  if (event->button() != Qt::LeftButton || !captured_) {
    event->ignore();
    return;
  }
  captured_ = false;
  SetPushed(false);
  if (rect().contains(event->position().toPoint())) Activate();
}

void COptionUI::Selected(bool selected, bool triggerEvent) {
  // The early return also ends the recursion: a cleared option calls Selected(false), which
  // touches no other option.
  if (selected_ == selected) return;
  selected_ = selected;
  update();
  if (selected && !group_.isEmpty()) {
    // The other options of the group, in this window (or among the siblings without a window).
    QWidget* scope = GetManager() && GetManager()->GetRoot() ? GetManager()->GetRoot() : parentWidget();
    if (scope) {
      // Controls carry no meta-object of their own: find them by C++ type.
      const QList<QWidget*> widgets = scope->findChildren<QWidget*>();
      for (QWidget* w : widgets) {
        auto* other = dynamic_cast<COptionUI*>(w);
        // Cleared options get the same triggerEvent as this one, so each raises its own
        // "selectchanged" 0 before this option raises 1.
        if (other && other != this && other->IsSelected() && other->GetGroup() == group_) other->Selected(false, triggerEvent);
      }
    }
  }
  if (triggerEvent) SendNotify(notify::kSelectChanged, selected ? 1 : 0);
}

bool COptionUI::Activate() {
  // A grouped option acts like a radio button and only ever becomes selected on click; an
  // ungrouped one toggles.
  if (!CButtonUI::Activate()) return false;
  if (!group_.isEmpty())
    Selected(true);
  else
    Selected(!selected_);
  return true;
}

void COptionUI::SetSelectedImage(const QString& image) {
  selectedImage_ = image;
  update();
}

void COptionUI::SetSelectedBkColor(const QColor& c) {
  selectedBkColor_ = c;
  update();
}

void COptionUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("group")) {
    SetGroup(value);
  } else if (name == QLatin1String("selected")) {
    // Group clearing runs here without notifications, and it needs group_ already set, so "group"
    // must come before "selected" in the markup.
    Selected(ParseBoolValue(value), false);
  } else if (name == QLatin1String("selectedimage")) {
    SetSelectedImage(value);
  } else if (name == QLatin1String("selectedhotimage")) {
    selectedHotImage_ = value;
  } else if (name == QLatin1String("selecteddisabledimage")) {
    selectedDisabledImage_ = value;
  } else if (name == QLatin1String("selectedforeimage")) {
    selectedForeImage_ = value;
  } else if (name == QLatin1String("selectedbkcolor")) {
    if (auto c = ParseColorValue(value)) SetSelectedBkColor(*c);
  } else if (name == QLatin1String("selectedtextcolor")) {
    if (auto c = ParseColorValue(value)) selectedTextColor_ = *c;
  } else {
    CButtonUI::SetAttribute(rawName, value);
  }
}

QColor COptionUI::CurrentTextColor() const {
  // The selected text colour applies only while enabled; otherwise the button's rules decide.
  if (selected_ && isEnabled() && selectedTextColor_.isValid()) return selectedTextColor_;
  return CButtonUI::CurrentTextColor();
}

void COptionUI::PaintBkColor(QPainter& painter) {
  // The selected colour wins even when disabled, over the button's disabled colour.
  if (selected_ && selectedBkColor_.isValid()) {
    FillBackground(painter, selectedBkColor_);
    return;
  }
  CButtonUI::PaintBkColor(painter);
}

void COptionUI::PaintStatusImage(QPainter& painter) {
  // The selected image follows disabled, then hot, then plain selected; with none set, the
  // button's state images are used. The selected fore image is then drawn on top of whichever was
  // painted.
  if (!selected_) {
    CButtonUI::PaintStatusImage(painter);
    return;
  }
  const QString& image = !isEnabled() && !selectedDisabledImage_.isEmpty() ? selectedDisabledImage_
                         : IsHot() && !selectedHotImage_.isEmpty()          ? selectedHotImage_
                                                                            : selectedImage_;
  if (!image.isEmpty())
    DrawImage(painter, image);
  else
    CButtonUI::PaintStatusImage(painter);
  if (!selectedForeImage_.isEmpty()) DrawImage(painter, selectedForeImage_);
}

}  // namespace vui
