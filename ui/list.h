#pragma once
// Lists and their elements. A list is a scrolling vertical layout of elements; pressing an element
// selects it ("itemselect" from the list, wParam new index, lParam old index), releasing it over
// itself raises "itemclick" and a double click "itemactivate" (both from the element).
#include <QSet>

#include "ui/container.h"
#include "ui/label.h"

namespace vui {

// How a list draws its elements (the list's item* attributes).
struct TListInfoUI {
  int font = -1;
  int align = Qt::AlignLeft | Qt::AlignVCenter;
  RectValues textPadding;
  QColor textColor, bkColor, hotTextColor, hotBkColor, selectedTextColor, selectedBkColor, disabledTextColor;
  QString bkImage, hotImage, selectedImage;
  bool multiSelect = false;
  // Reads an item* attribute; false when the name is not one of them.
  bool SetAttribute(const QString& lowerName, const QString& value);
};

class CListElementUI;

// What an element needs of the list (or combo) that holds it.
class IListOwnerUI {
 public:
  virtual ~IListOwnerUI() = default;
  virtual const TListInfoUI& GetListInfo() const = 0;
  virtual int GetCurSel() const = 0;
  virtual bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) = 0;
  // Adds or removes an element from a multiple selection.
  virtual bool SelectMultiItem(int index, bool select) = 0;
  // Called when an element was chosen in the owner's own way (a combo closes its drop-down).
  virtual void ItemChosen(int) {}
};

// The behaviour every list element shares; the element classes add it to their base.
class CListElementUI {
 public:
  virtual ~CListElementUI() = default;
  int GetIndex() const { return index_; }
  void SetIndex(int index) { index_ = index; }
  IListOwnerUI* GetOwner() const { return owner_; }
  void SetOwner(IListOwnerUI* owner) { owner_ = owner; }
  bool IsSelected() const { return selected_; }
  // Marks the element; the owner decides what selection means.
  virtual void SetSelected(bool selected);
  bool IsHot() const { return hot_; }
  void SetHot(bool hot);
  virtual CControlUI* AsControl() = 0;

 protected:
  // Common painting and mouse handling for both element classes.
  void PaintElementBackground(QPainter& painter);
  QColor ElementTextColor() const;
  // Button down: select (Ctrl with a multiple-selection list toggles instead).
  void ElementPress(Qt::KeyboardModifiers modifiers);
  void ElementRelease(bool inside);
  void ElementActivate();

 private:
  int index_ = -1;
  IListOwnerUI* owner_ = nullptr;
  bool selected_ = false;
  bool hot_ = false;
};

// A text element.
class CListLabelElementUI : public CLabelUI, public CListElementUI {
 public:
  QString GetClass() const override { return QStringLiteral("ListLabelElement"); }
  CControlUI* AsControl() override { return this; }
  void PaintBkColor(QPainter& painter) override;
  void PaintText(QPainter& painter) override;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

// An element holding other controls (each child fills it, as in a plain container).
class CListContainerElementUI : public CContainerUI, public CListElementUI {
 public:
  QString GetClass() const override { return QStringLiteral("ListContainerElement"); }
  CControlUI* AsControl() override { return this; }
  void PaintBkColor(QPainter& painter) override;

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
};

class CListUI : public CVerticalLayoutUI, public IListOwnerUI {
 public:
  CListUI();
  QString GetClass() const override { return QStringLiteral("List"); }
  bool AddAt(CControlUI* control, int index) override;
  bool RemoveAt(int index) override;
  void RemoveAll() override;
  const TListInfoUI& GetListInfo() const override { return info_; }
  int GetCurSel() const override { return curSel_; }
  bool SelectItem(int index, bool takeFocus = false, bool triggerEvent = true) override;
  bool SelectMultiItem(int index, bool select) override;
  QList<int> GetSelectedItems() const;
  void EnsureVisible(int index);
  void SetAttribute(const QString& name, const QString& value) override;

 private:
  void Reindex();
  TListInfoUI info_;
  int curSel_ = -1;
};

CListElementUI* AsListElement(CControlUI* control);

}  // namespace vui
