#pragma once
// Containers: the vertical and horizontal layouts, the tab layout (one page shown) and the child
// layout (its content from another layout file).
//
// Layout rule (vertical; horizontal is the same with the axes swapped): children with a fixed height
// take it, the others share what is left equally (within their min/max); each child's padding is
// kept around it; "childpadding" is left between children; "inset" inside the container's edge.
// Floating children are placed at their "pos" relative to the container and take no room.
#include <QList>

#include "ui/control.h"

class QScrollBar;

namespace vui {

class CContainerUI : public CControlUI {
 public:
  CContainerUI();
  QString GetClass() const override { return QStringLiteral("Container"); }

  // The container takes ownership; the child is shown according to its own visible flag.
  bool Add(CControlUI* control);
  virtual bool AddAt(CControlUI* control, int index);
  // Removes and deletes the child.
  bool Remove(CControlUI* control);
  virtual bool RemoveAt(int index);
  virtual void RemoveAll();
  int GetCount() const { return items_.size(); }
  CControlUI* GetItemAt(int index) const { return items_.value(index, nullptr); }
  int GetItemIndex(CControlUI* control) const { return items_.indexOf(control); }
  bool SetItemIndex(CControlUI* control, int newIndex);

  RectValues GetInset() const { return inset_; }
  void SetInset(const RectValues& inset);
  int GetChildPadding() const { return childPadding_; }
  void SetChildPadding(int padding);
  enum class Align { Start, Center, End };
  void SetChildAlign(Align a);
  void SetChildVAlign(Align a);
  // A vertical scroll bar appears when the children need more room than the container has.
  void EnableScrollBar(bool vertical);
  int GetScrollPos() const { return scrollPos_; }
  void SetScrollPos(int pos);
  int GetScrollRange() const { return scrollRange_; }
  // Scrolls so that the child is fully inside the visible part.
  void EnsureVisible(CControlUI* child);
  // The room the children needed along the vertical axis at the last layout, insets included.
  int GetNeededHeight() const { return needed_; }

  void SetPos(const QRect& rc) override;
  void NeedUpdate() override;
  void SetManager(CPaintManagerUI* manager) override;
  CControlUI* FindControlByName(const QString& name) override;
  void SetAttribute(const QString& name, const QString& value) override;

 protected:
  // Places the non-floating children inside rc (pixels, this control's coordinates); returns the
  // extent the children need along the scrolling axis.
  virtual int LayoutItems(const QRect& rc);
  // Stacks the non-floating children along one axis (vertical or horizontal); returns the extent
  // they need along it.
  int LayoutLine(const QRect& rc, bool vertical);
  void LayoutFloat(CControlUI* child);
  QRect ContentRect() const;
  void wheelEvent(QWheelEvent* event) override;
  const QList<CControlUI*>& Items() const { return items_; }
  Align ChildAlign() const { return childAlign_; }
  Align ChildVAlign() const { return childVAlign_; }
  bool InLayout() const { return inLayout_; }

 private:
  void Relayout();
  QList<CControlUI*> items_;
  RectValues inset_;
  int childPadding_ = 0;
  Align childAlign_ = Align::Start;
  Align childVAlign_ = Align::Start;
  QScrollBar* vscroll_ = nullptr;
  int scrollPos_ = 0;
  int scrollRange_ = 0;
  int needed_ = 0;
  bool inLayout_ = false;
};

class CVerticalLayoutUI : public CContainerUI {
 public:
  QString GetClass() const override { return QStringLiteral("VerticalLayout"); }

 protected:
  int LayoutItems(const QRect& rc) override;
};

class CHorizontalLayoutUI : public CContainerUI {
 public:
  QString GetClass() const override { return QStringLiteral("HorizontalLayout"); }

 protected:
  int LayoutItems(const QRect& rc) override;
};

// Shows one child (page) at a time over the whole container.
class CTabLayoutUI : public CContainerUI {
 public:
  QString GetClass() const override { return QStringLiteral("TabLayout"); }
  int GetCurSel() const { return curSel_; }
  bool SelectItem(int index);
  bool SelectItem(CControlUI* control) { return SelectItem(GetItemIndex(control)); }
  void SetAttribute(const QString& name, const QString& value) override;
  void DoInit() override;

 protected:
  int LayoutItems(const QRect& rc) override;

 private:
  int curSel_ = 0;
};

// A vertical layout whose content comes from another layout file ("xmlfile" attribute).
class CChildLayoutUI : public CVerticalLayoutUI {
 public:
  QString GetClass() const override { return QStringLiteral("ChildLayout"); }
  void SetAttribute(const QString& name, const QString& value) override;
  void DoInit() override;
  QString GetChildLayoutXML() const { return xmlFile_; }

 private:
  QString xmlFile_;
  bool loaded_ = false;
};

}  // namespace vui
