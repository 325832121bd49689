/*
 * A chart control that holds named values and draws them as a pie with a legend or as bars with
 * captions. Layout attributes select the view, the images, the font and whether texts are shown,
 * and each recognised attribute repaints. A shadow or pillar image that fails to draw is cleared,
 * so every later paint uses plain colour fills instead.
 */
#include "controls/chart_view.h"

#include <QPainter>

#include "ui/paint_manager.h"
#include "ui/render_engine.h"

namespace vui {
namespace {

constexpr int kTextBand = 25;  // room below the bars for their texts
// SliceColor wraps around this list, so the seventh item reuses the first colour.
const QColor kSliceColors[] = {QColor(0xFF, 0x5A, 0x36), QColor(0x36, 0xC5, 0xFF), QColor(0x8C, 0xE0, 0x4A),
                               QColor(0xFF, 0xC1, 0x3A), QColor(0xB0, 0x6C, 0xFF), QColor(0xFF, 0x6C, 0xB5)};

// Returns whether the render engine drew the image string, which the callers use to drop a failing
// image.
bool DrawIn(QPainter& painter, CPaintManagerUI* manager, const QString& image, const QRect& rc) {
  return CRenderEngine::DrawImageString(painter, manager, rc, image);
}

QColor SliceColor(int i) { return kSliceColors[i % static_cast<int>(std::size(kSliceColors))]; }

}  // namespace

void CChartViewUI::AddItem(const QString& text, double value) {
  items_.append({text, value});
  update();
}

void CChartViewUI::RemoveAllItems() {
  items_.clear();
  update();
}

// Names are matched case-insensitively, but "true" must match exactly. An unknown view value
// leaves the view unchanged. Unrecognised names go to the base class without a repaint here.
void CChartViewUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  if (name == QLatin1String("view")) {
    if (value == QLatin1String("pie")) view_ = View::Pie;
    // "histpgram" is the name the layouts have always used; the spelled-out name works too.
    if (value == QLatin1String("histpgram") || value == QLatin1String("histogram")) view_ = View::Histogram;
  } else if (name == QLatin1String("shadowimage")) {
    shadowImage_ = value;
  } else if (name == QLatin1String("pillarimage")) {
    pillarImage_ = value;
  } else if (name == QLatin1String("shadowimageheight")) {
    shadowImageHeight_ = ParseIntValue(value);
  } else if (name == QLatin1String("pillarimagewidth")) {
    pillarImageWidth_ = ParseIntValue(value);
  } else if (name == QLatin1String("font")) {
    chartFont_ = ParseIntValue(value, -1);
  } else if (name == QLatin1String("showhtml")) {
    showHtml_ = value == QLatin1String("true");
  } else if (name == QLatin1String("showtext")) {
    showText_ = value == QLatin1String("true");
  } else {
    CControlUI::SetAttribute(rawName, value);
    return;
  }
  update();
}

// The rectangle spans the full width and sits on top of the text band. For example, with height
// 200, text shown and scale 1, a shadow height of 10 gives y from 165 to 175.
QRect CChartViewUI::ShadowRect() const {
  const int bottom = height() - (showText_ ? Scale(kTextBand) : 0);
  const int h = Scale(shadowImageHeight_);
  return QRect(0, bottom - h, width(), h);
}

void CChartViewUI::DoPaint(QPainter& painter) {
  PaintBkColor(painter);
  PaintBkImage(painter);
  if (view_ == View::Pie)
    PaintPie(painter);
  else
    PaintHistogram(painter);
  PaintBorder(painter);
}

void CChartViewUI::PaintPie(QPainter& painter) {
  double total = 0.0;
  // Negative values count as zero. Nothing is drawn when there are no items or the total is not
  // positive.
  for (const Item& i : items_) total += std::max(0.0, i.value);
  if (items_.isEmpty() || total <= 0.0) return;
  const int legend = showText_ ? std::min(width() / 2, Scale(120)) : 0;
  // For example, at width 300, height 200 and scale 1, the legend takes 120 and the diameter is
  // min(180, 200) - 8 = 172.
  const int d = std::min(width() - legend, height()) - Scale(8);
  if (d <= 0) return;
  const QRect pie(Scale(4), (height() - d) / 2, d, d);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  // The first slice starts at 12 o'clock, and negative spans run clockwise. Values 1 and 3 give
  // spans of -1440 and -4320, which are 90° and 270°.
  int start = 90 * 16;
  for (int i = 0; i < items_.size(); ++i) {
    const int span = -qRound(std::max(0.0, items_[i].value) / total * 360.0 * 16);
    painter.setBrush(SliceColor(i));
    painter.drawPie(pie, start, span);
    start += span;
  }
  if (showText_) {
    painter.setFont(GetManager() ? GetManager()->GetFont(chartFont_) : font());
    const int row = painter.fontMetrics().height() + Scale(4);
    int y = pie.top();
    // Legend rows stop once the next row would pass the bottom edge.
    for (int i = 0; i < items_.size() && y + row <= height(); ++i, y += row) {
      painter.fillRect(QRect(pie.right() + Scale(12), y + Scale(3), Scale(10), Scale(10)), SliceColor(i));
      painter.setPen(GetTextColor().isValid() ? GetTextColor() : QColor(0xE8, 0xEA, 0xF0));
      painter.drawText(QRect(pie.right() + Scale(28), y, width(), row), Qt::AlignLeft | Qt::AlignTop,
                       QStringLiteral("%1 %2").arg(items_[i].text).arg(items_[i].value));
    }
  }
  painter.restore();
}

void CChartViewUI::PaintHistogram(QPainter& painter) {
  if (!shadowImage_.isEmpty() && shadowImageHeight_ > 0) {
    // A shadow image that fails to draw is cleared so it is not tried again.
    if (!DrawIn(painter, GetManager(), shadowImage_, ShadowRect())) shadowImage_.clear();
  }
  if (items_.isEmpty()) return;
  double top = 0.0;
  for (const Item& i : items_) top = std::max(top, i.value);
  // The tallest value fills the usable height, so nothing is drawn when it is not positive.
  if (top <= 0.0) return;
  const int band = showText_ ? Scale(kTextBand) : 0;
  // The slot width uses integer division: width 300 with 4 items gives 75, and the bar is then 37
  // wide unless a pillar width is set.
  const int slot = width() / items_.size();
  const int barWidth = pillarImageWidth_ > 0 ? std::min(Scale(pillarImageWidth_), slot) : std::max(1, slot / 2);
  const int usable = height() - band - Scale(4);
  painter.save();
  painter.setFont(GetManager() ? GetManager()->GetFont(chartFont_) : font());
  for (int i = 0; i < items_.size(); ++i) {
    // For example, with top 50, value 25 and usable height 150, the bar is 75 high.
    const int h = static_cast<int>(std::max(0.0, items_[i].value) / top * usable);
    const QRect bar(i * slot + (slot - barWidth) / 2, height() - band - h, barWidth, h);
    // Once the pillar image fails, it is cleared, and this bar and every later one use its slice
    // colour.
    if (pillarImage_.isEmpty() || !DrawIn(painter, GetManager(), pillarImage_, bar)) {
      if (!pillarImage_.isEmpty()) pillarImage_.clear();
      painter.fillRect(bar, SliceColor(i));
    }
    if (showText_) {
      painter.setPen(GetTextColor().isValid() ? GetTextColor() : QColor(0xE8, 0xEA, 0xF0));
      painter.drawText(QRect(i * slot, height() - band, slot, band), Qt::AlignCenter, items_[i].text);
    }
  }
  painter.restore();
}

}  // namespace vui
