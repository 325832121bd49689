#pragma once
// A macro-list row: its content comes from "XML/CustomControlXML/ComboEditElementItem.xml" and
// holds "text1", "text2" and "delay_edit". Enter activates it and raises "return"; a press selects
// it (Ctrl toggles it in a multiple selection); a release raises "itemclick"; a double click
// activates it ("itemactivate"); a context menu raises "menu" when the row has menu="true".
#include "ui/list.h"

namespace vui {

class CEditUI;
class CLabelUI;

class CComboEditContainerElementUI : public CListContainerElementUI {
 public:
  static constexpr const char* kItemLayout = "XML/CustomControlXML/ComboEditElementItem.xml";
  QString GetClass() const override { return QStringLiteral("ComboEditContainerElement"); }
  void DoInit() override;
  CControlUI* Text1() const { return text1_; }
  CControlUI* Text2() const { return text2_; }
  CControlUI* DelayEdit() const { return delayEdit_; }
  void SetAttribute(const QString& name, const QString& value) override;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  bool built_ = false;
  bool menu_ = false;
  CControlUI* text1_ = nullptr;
  CControlUI* text2_ = nullptr;
  CControlUI* delayEdit_ = nullptr;
};

}  // namespace vui
