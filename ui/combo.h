#pragma once
// A drop-down choice. Its items are list elements (usually <ListLabelElement text="…"/>); the combo
// shows the current one. Choosing an item raises "itemselect" (wParam new index, lParam old index).
#include "ui/list.h"

class QListWidget;

namespace vui {

class CComboUI : public CContainerUI, public IListOwnerUI {
 public:
  CComboUI();
  ~CComboUI() override;
  QString GetClass() const override { return QStringLiteral("Combo"); }
  QString GetText() const override;

  bool AddAt(CControlUI* control, int index) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;
  // Adds a text item (a ListLabelElement); returns its index.
  int AddString(const QString& text, const QString& userData = QString());

  const TListInfoUI& GetListInfo() const override { return info_; }
  int GetCurSel() const override { return curSel_; }
  bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
  // Selects with the choice of focus and of raising "itemselect".
  bool SelectItem1(int index, bool takeFocus, bool raiseEvent) { return SelectItem(index, takeFocus, raiseEvent); }
  bool SelectMultiItem(int index, bool select) override;
  void ItemChosen(int index) override;

  bool IsDropped() const;
  // Whether it shows its hover look (the pointer is over it).
  bool IsHot() const { return hot_; }
  void ShowDropDown();
  void CloseDropDown();

  void SetAttribute(const QString& name, const QString& value) override;
  void DoPaint(QPainter& painter) override;
  // The shown item's text may have changed with the language.
  void ReloadText() override {
    CContainerUI::ReloadText();
    update();
  }

 protected:
  int LayoutItems(const QRect& rc) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Reindex();
  TListInfoUI info_;
  int curSel_ = -1;
  bool hot_ = false;
  QString normalImage_, hotImage_, pushedImage_, disabledImage_, arrowImage_;
  RectValues textPadding_{6, 0, 24, 0};
  int dropHeight_ = 200;
  QListWidget* popup_ = nullptr;
};

}  // namespace vui
