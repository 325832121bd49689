#pragma once
// A pie or bar chart of named values. Without items the pie view draws nothing and the bar view
// draws only its shadow picture along the bottom.
#include <QList>

#include "ui/control.h"

namespace vui {

class CChartViewUI : public CControlUI {
 public:
  enum class View { Pie, Histogram };
  struct Item {
    QString text;
    double value = 0.0;
  };
  QString GetClass() const override { return QStringLiteral("ChartView"); }
  void AddItem(const QString& text, double value);
  void RemoveAllItems();
  const QList<Item>& GetItems() const { return items_; }
  View GetView() const { return view_; }
  QString GetShadowImage() const { return shadowImage_; }
  QString GetPillarImage() const { return pillarImage_; }
  bool IsShowText() const { return showText_; }
  bool IsShowHtml() const { return showHtml_; }
  int GetChartFont() const { return chartFont_; }
  void SetAttribute(const QString& name, const QString& value) override;
  void DoPaint(QPainter& painter) override;
  // Where the bar view's shadow picture goes.
  QRect ShadowRect() const;

 private:
  void PaintPie(QPainter& painter);
  void PaintHistogram(QPainter& painter);
  QList<Item> items_;
  View view_ = View::Pie;
  QString shadowImage_;
  int shadowImageHeight_ = 0;
  QString pillarImage_;
  int pillarImageWidth_ = 0;
  bool showHtml_ = false;
  bool showText_ = true;
  int chartFont_ = -1;
};

}  // namespace vui
