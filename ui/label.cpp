/*
 * Draws label text: attribute strings such as align, valign, textpadding, wordwrap and endellipsis
 * become alignment flags, padding and two switches, and DrawLabelText combines them with the
 * current colour and font inside the padded rectangle. Setters store a value and schedule a
 * repaint, and painting reads the state back each time. CTextUI is the same control preset to
 * top-left alignment with wrapping.
 */
#include "ui/label.h"

#include <QPainter>
#include <QRegularExpression>

namespace vui {
namespace {
const QColor kDefaultTextColor(0xE8, 0xEA, 0xF0);
const QColor kDefaultDisabledTextColor(0x6E, 0x73, 0x80);
}  // namespace

// Applies each recognised word to `current` in order, replacing only the horizontal or vertical
// bits it touches, so later words win and unknown words are ignored. Example: "right|bottom" on
// AlignLeft|AlignVCenter gives AlignRight|AlignBottom; with vertical true, "center" gives
// AlignVCenter and "left" changes nothing.
int ParseTextAlign(const QString& value, int current, bool vertical) {
  int align = current;
  // Words may be separated by '|', ',' or spaces, and matching ignores case because the value is
  // lowered first.
  for (const QString& part : value.toLower().split(QRegularExpression(QStringLiteral("[|, ]")), Qt::SkipEmptyParts)) {
    if (!vertical) {
      if (part == QLatin1String("left")) align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignLeft;
      if (part == QLatin1String("center")) align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignHCenter;
      if (part == QLatin1String("right")) align = (align & ~Qt::AlignHorizontal_Mask) | Qt::AlignRight;
    }
    if (part == QLatin1String("top")) align = (align & ~Qt::AlignVertical_Mask) | Qt::AlignTop;
    if (part == QLatin1String("vcenter") || (vertical && part == QLatin1String("center")))
      align = (align & ~Qt::AlignVertical_Mask) | Qt::AlignVCenter;
    if (part == QLatin1String("bottom")) align = (align & ~Qt::AlignVertical_Mask) | Qt::AlignBottom;
  }
  return align;
}

CLabelUI::CLabelUI() : align_(Qt::AlignLeft | Qt::AlignVCenter) {}

void CLabelUI::SetTextAlign(int align) {
  align_ = align;
  update();
}

void CLabelUI::SetTextPadding(const RectValues& padding) {
  textPadding_ = padding;
  update();
}

void CLabelUI::SetWordWrap(bool wrap) {
  wordWrap_ = wrap;
  update();
}

void CLabelUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("align")) {
    SetTextAlign(ParseTextAlign(value, align_, false));
  } else if (name == QLatin1String("valign")) {
    SetTextAlign(ParseTextAlign(value, align_, true));
  } else if (name == QLatin1String("textpadding")) {
    SetTextPadding(ParseRectValues(value));
  } else if (name == QLatin1String("wordwrap")) {
    SetWordWrap(ParseBoolValue(value));
  } else if (name == QLatin1String("endellipsis")) {
    endEllipsis_ = ParseBoolValue(value);
  } else {
    CControlUI::SetAttribute(rawName, value);
  }
}

QColor CLabelUI::CurrentTextColor() const {
  // Each state falls back to a built-in colour when no valid colour was set.
  if (!isEnabled()) return GetDisabledTextColor().isValid() ? GetDisabledTextColor() : kDefaultDisabledTextColor;
  return GetTextColor().isValid() ? GetTextColor() : kDefaultTextColor;
}

QRect CLabelUI::TextRect() const {
  return rect().adjusted(Scale(textPadding_.l), Scale(textPadding_.t), -Scale(textPadding_.r), -Scale(textPadding_.b));
}

void CLabelUI::PaintText(QPainter& painter) { DrawLabelText(painter, GetText(), CurrentTextColor()); }

void CLabelUI::DrawLabelText(QPainter& painter, const QString& text, const QColor& color) {
  if (text.isEmpty()) return;
  const QRect rc = TextRect();
  if (rc.isEmpty()) return;
  painter.save();
  painter.setFont(GetFontObject());
  painter.setPen(color);
  int flags = align_;
  QString shown = text;
  // Wrapping and eliding exclude each other: text is elided to the rectangle width only when drawn
  // on a single line.
  if (wordWrap_) {
    flags |= Qt::TextWordWrap;
  } else {
    flags |= Qt::TextSingleLine;
    if (endEllipsis_) shown = painter.fontMetrics().elidedText(text, Qt::ElideRight, rc.width());
  }
  painter.drawText(rc, flags, shown);
  painter.restore();
}

CTextUI::CTextUI() {
  SetTextAlign(Qt::AlignLeft | Qt::AlignTop);
  SetWordWrap(true);
}

}  // namespace vui
