#pragma once
// A list row that frames itself in the list's hot colour while the mouse is over it (when the list
// defines a hot image and the row is not selected).
#include "ui/list.h"

namespace vui {

class CCloudShareListItemUI : public CListContainerElementUI {
 public:
  QString GetClass() const override { return QStringLiteral("CloudShareListItemUI"); }
  void SetAttribute(const QString& name, const QString& value) override;
  void DoPaint(QPainter& painter) override;

 protected:
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool menu_ = false;
};

}  // namespace vui
