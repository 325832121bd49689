/*
 * Lays out a container's children: the base container gives each visible, non-floating child the
 * whole content area, while the vertical and horizontal layouts stack children along one axis and
 * split the room between fixed and flexible sizes. Each change to the children or to the settings
 * calls NeedUpdate, which runs Relayout unless a layout pass is already running. Relayout shifts
 * the content rectangle up by the scroll position and lets LayoutItems place the children. It then
 * uses the extent LayoutItems returns to show or hide the optional vertical scroll bar and to
 * bound the scroll position. Floating children are placed after that.
 */
#include "ui/container.h"

#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>

#include "ui/dialog_builder.h"
#include "ui/paint_manager.h"

namespace vui {
namespace {

// Also the strip cut from the right of the content area while the bar shows; like every
// layout-unit value here it passes through Scale() before use.
constexpr int kScrollBarWidth = 8;  // layout units
constexpr int kWheelStep = 40;      // layout units per wheel notch

// Anything but the four recognised words, including "left", "top" and an empty value, falls back
// to Start; case and surrounding spaces are ignored.
CContainerUI::Align ParseAlign(const QString& v) {
  const QString s = v.trimmed().toLower();
  if (s == QLatin1String("center") || s == QLatin1String("vcenter")) return CContainerUI::Align::Center;
  if (s == QLatin1String("right") || s == QLatin1String("bottom")) return CContainerUI::Align::End;
  return CContainerUI::Align::Start;
}

// Size along the main axis of each visible, non-floating child (0 = flexible).
struct AxisRules {
  // Values arrive already scaled to pixels; padLead and padTrail are the child's padding before
  // and after it on this axis.
  int fixed, min, max, padLead, padTrail;
};

// Shares `available` among the children along one axis; returns each child's size.
QList<int> ShareAxis(const QList<AxisRules>& rules, int available, int childPadding, int* needed) {
  // Fixed sizes, all paddings and the gaps are taken first, and the rest is split among the
  // flexible children in order. Each takes an equal share of what is still left, so rounding
  // leftovers go to later children. Example: available 300, gap 10, one fixed 100 and two flexible
  // children with min 0 and a large max: sumFixed 120, remaining 180, shares 90 and 90; with 181
  // left they would get 90 and 91.
  int sumFixed = 0, flexible = 0, flexMin = 0;
  for (const AxisRules& r : rules) {
    sumFixed += r.padLead + r.padTrail;
    if (r.fixed > 0)
      sumFixed += std::clamp(r.fixed, r.min, std::max(r.min, r.max));
    else {
      ++flexible;
      flexMin += r.min;
    }
  }
  // n children have n-1 gaps; an empty list adds none.
  if (!rules.isEmpty()) sumFixed += childPadding * (rules.size() - 1);
  *needed = sumFixed + flexMin;
  // When the fixed parts already overflow, flexible children get a share of 0, which the clamp
  // raises to their min.
  const int remaining = std::max(0, available - sumFixed);
  QList<int> sizes;
  int flexLeft = flexible, spaceLeft = remaining;
  for (const AxisRules& r : rules) {
    if (r.fixed > 0) {
      sizes.append(std::clamp(r.fixed, r.min, std::max(r.min, r.max)));
    } else {
      const int share = flexLeft > 0 ? spaceLeft / flexLeft : 0;
      const int s = std::clamp(share, r.min, std::max(r.min, r.max));
      sizes.append(s);
      // A clamped child may take less or more than its share; the remaining flexible children
      // split what is actually left.
      spaceLeft -= s;
      --flexLeft;
    }
  }
  return sizes;
}

int AlignOffset(CContainerUI::Align a, int free) {
  // Negative free space, from overflowing children, keeps them at the start instead of pushing
  // them before it.
  if (free <= 0) return 0;
  if (a == CContainerUI::Align::Center) return free / 2;
  if (a == CContainerUI::Align::End) return free;
  return 0;
}

}  // namespace

CContainerUI::CContainerUI() = default;

bool CContainerUI::Add(CControlUI* control) { return AddAt(control, items_.size()); }

bool CContainerUI::AddAt(CControlUI* control, int index) {
  // The index may equal the count, which appends; a null, an already added child or any other
  // index is refused with nothing changed.
  if (!control || items_.contains(control) || index < 0 || index > items_.size()) return false;
  // Qt hides a widget when its parent changes, so after handing down the manager the visibility is
  // restored from the control's own flag.
  control->setParent(this);
  items_.insert(index, control);
  control->SetManager(GetManager());
  control->setVisible(control->IsVisible());
  // A newly parented widget stacks above its siblings; raising the scroll bar keeps it on top.
  if (vscroll_) vscroll_->raise();
  NeedUpdate();
  return true;
}

bool CContainerUI::Remove(CControlUI* control) { return RemoveAt(items_.indexOf(control)); }

bool CContainerUI::RemoveAt(int index) {
  if (index < 0 || index >= items_.size()) return false;
  CControlUI* control = items_.takeAt(index);
  control->hide();
  // The container owns its children, so the removed one is deleted rather than returned.
  delete control;
  NeedUpdate();
  return true;
}

void CContainerUI::RemoveAll() {
  // items_ is emptied before any child is deleted, so it never holds a dangling pointer during the
  // loop.
  const QList<CControlUI*> items = std::exchange(items_, {});
  for (CControlUI* c : items) {
    c->hide();
    delete c;
  }
  // With no children nothing can scroll, so the position restarts at the top.
  scrollPos_ = 0;
  NeedUpdate();
}

bool CContainerUI::SetItemIndex(CControlUI* control, int newIndex) {
  const int old = items_.indexOf(control);
  // Unlike AddAt, newIndex must name an existing position; the last slot is GetCount()-1.
  if (old < 0 || newIndex < 0 || newIndex >= items_.size()) return false;
  items_.move(old, newIndex);
  NeedUpdate();
  return true;
}

void CContainerUI::SetInset(const RectValues& inset) {
  inset_ = inset;
  NeedUpdate();
}

void CContainerUI::SetChildPadding(int padding) {
  childPadding_ = std::max(0, padding);
  NeedUpdate();
}

void CContainerUI::SetChildAlign(Align a) {
  childAlign_ = a;
  NeedUpdate();
}

void CContainerUI::SetChildVAlign(Align a) {
  childVAlign_ = a;
  NeedUpdate();
}

void CContainerUI::EnableScrollBar(bool vertical) {
  if (vertical && !vscroll_) {
    // Created hidden; Relayout shows it only when the children need more height than the view.
    vscroll_ = new QScrollBar(Qt::Vertical, this);
    vscroll_->hide();
    vscroll_->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{background:transparent;width:8px;margin:0}"
        "QScrollBar::handle:vertical{background:#5A5F6B;border-radius:4px;min-height:24px}"
        "QScrollBar::handle:vertical:hover{background:#FF5A36}"
        "QScrollBar::add-line,QScrollBar::sub-line{height:0}"
        "QScrollBar::add-page,QScrollBar::sub-page{background:transparent}"));
    QObject::connect(vscroll_, &QScrollBar::valueChanged, [this](int v) {
      // Drags on the bar reach SetScrollPos; a value equal to the current position is ignored.
      if (v != scrollPos_) SetScrollPos(v);
    });
  } else if (!vertical && vscroll_) {
    // Turning the bar off also drops any scroll offset, since the content could no longer be
    // scrolled back.
    delete vscroll_;
    vscroll_ = nullptr;
    scrollPos_ = 0;
  }
  NeedUpdate();
}

void CContainerUI::SetScrollPos(int pos) {
  // E.g. with range 200, a request of 250 gives 200 and -5 gives 0; an unchanged position skips
  // the relayout.
  pos = std::clamp(pos, 0, scrollRange_);
  if (pos == scrollPos_) return;
  scrollPos_ = pos;
  Relayout();
}

void CContainerUI::EnsureVisible(CControlUI* child) {
  // Nothing happens for a null or foreign child or while nothing can scroll.
  if (!child || !items_.contains(child) || scrollRange_ == 0) return;
  const QRect view = ContentRect();
  const QRect r = child->geometry();
  // Child geometry is already shifted by the scroll position, so its distance past the view edge
  // is how far to scroll: a child top at -30 with the view top at 10 scrolls up by 40.
  if (r.top() < view.top())
    SetScrollPos(scrollPos_ - (view.top() - r.top()));
  else if (r.bottom() > view.bottom())
    SetScrollPos(scrollPos_ + (r.bottom() - view.bottom()));
}

void CContainerUI::SetPos(const QRect& rc) {
  const bool sameSize = rc.size() == size();
  CControlUI::SetPos(rc);
  if (!sameSize || !rc.isEmpty()) Relayout();
}

void CContainerUI::NeedUpdate() {
  // Requests made while a layout pass runs are dropped, so changes children report during that
  // pass do not start a nested layout.
  if (!inLayout_) Relayout();
}

void CContainerUI::SetManager(CPaintManagerUI* manager) { CControlUI::SetManager(manager); }

CControlUI* CContainerUI::FindControlByName(const QString& name) {
  // Depth-first through items_ in order, this container's own name first; the first match wins.
  if (SameName(GetName(), name)) return this;
  for (CControlUI* c : items_)
    if (CControlUI* found = c->FindControlByName(name)) return found;
  return nullptr;
}

QRect CContainerUI::ContentRect() const {
  QRect rc = rect().adjusted(Scale(inset_.l), Scale(inset_.t), -Scale(inset_.r), -Scale(inset_.b));
  // isVisibleTo(this) tells whether the bar is shown even while the container itself is hidden.
  if (vscroll_ && vscroll_->isVisibleTo(this)) rc.setRight(rc.right() - Scale(kScrollBarWidth));
  return rc;
}

void CContainerUI::Relayout() {
  // Skipped during a pass and while the container has no area.
  if (inLayout_ || width() <= 0 || height() <= 0) return;
  inLayout_ = true;
  QRect view = ContentRect();
  int needed = LayoutItems(view.translated(0, -scrollPos_));
  if (vscroll_) {
    const bool want = needed > view.height();
    // Showing or hiding the bar changes the content width, so the children are laid out again in
    // the new rectangle.
    if (want != vscroll_->isVisibleTo(this)) {
      vscroll_->setVisible(want);
      view = ContentRect();
      needed = LayoutItems(view.translated(0, -scrollPos_));
    }
    // E.g. needed 500 in a 300-pixel view gives range 200; a position past it is pulled back and
    // laid out once more.
    scrollRange_ = std::max(0, needed - view.height());
    if (scrollPos_ > scrollRange_) {
      scrollPos_ = scrollRange_;
      LayoutItems(view.translated(0, -scrollPos_));
    }
    if (want) {
      const int w = Scale(kScrollBarWidth);
      vscroll_->setGeometry(width() - Scale(inset_.r) - w, view.top(), w, view.height());
      // Blocks valueChanged so setting range and value here cannot call back into SetScrollPos.
      const QSignalBlocker block(vscroll_);
      vscroll_->setRange(0, scrollRange_);
      vscroll_->setPageStep(view.height());
      vscroll_->setValue(scrollPos_);
      vscroll_->raise();
    }
  }
  needed_ = needed + Scale(inset_.t) + Scale(inset_.b);
  // Floating children are placed last, from the container's top-left, ignoring inset and scroll
  // position.
  for (CControlUI* c : items_)
    if (c->IsFloat() && c->IsVisible()) LayoutFloat(c);
  inLayout_ = false;
  update();
}

void CContainerUI::LayoutFloat(CControlUI* child) {
  const RectValues p = child->GetFloatPos();
  // A fixed size wins, else right minus left of pos, never negative: pos 10,20,110,60 with no
  // fixed size gives 100 by 40 at (10,20), all scaled.
  const int w = child->GetFixedWidth() > 0 ? child->GetFixedWidth() : std::max(0, p.r - p.l);
  const int h = child->GetFixedHeight() > 0 ? child->GetFixedHeight() : std::max(0, p.b - p.t);
  child->SetPos(QRect(Scale(p.l), Scale(p.t), Scale(w), Scale(h)));
}

int CContainerUI::LayoutItems(const QRect& rc) {
  // A plain container gives every child the whole content area (minus its padding).
  for (CControlUI* c : items_) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    const RectValues p = c->GetPadding();
    c->SetPos(rc.adjusted(Scale(p.l), Scale(p.t), -Scale(p.r), -Scale(p.b)));
  }
  // Returning the view height means a plain container never needs to scroll.
  return rc.height();
}

void CContainerUI::wheelEvent(QWheelEvent* event) {
  // An ignored wheel event goes on to the parent widget, so an outer container can scroll instead.
  if (!vscroll_ || scrollRange_ == 0) {
    event->ignore();
    return;
  }
  // A standard notch is 120, so +120 scrolls up one step; with integer division a delta below a
  // full notch scrolls nothing.
  const int notches = event->angleDelta().y() / 120;
  SetScrollPos(scrollPos_ - notches * Scale(kWheelStep));
  event->accept();
}

void CContainerUI::SetAttribute(const QString& rawName, const QString& value) {
  // Names compare case-insensitively; unknown ones reach the base class with their original
  // spelling.
  const QString name = rawName.toLower();
  if (name == QLatin1String("inset")) {
    SetInset(ParseRectValues(value));
  } else if (name == QLatin1String("childpadding")) {
    SetChildPadding(ParseIntValue(value));
  } else if (name == QLatin1String("childalign")) {
    SetChildAlign(ParseAlign(value));
  } else if (name == QLatin1String("childvalign")) {
    SetChildVAlign(ParseAlign(value));
  } else if (name == QLatin1String("vscrollbar")) {
    EnableScrollBar(ParseBoolValue(value));
  } else {
    CControlUI::SetAttribute(rawName, value);
  }
}

int CContainerUI::LayoutLine(const QRect& rc, bool vertical) {
  // The main axis is the one children are stacked along; the cross axis is the other.
  struct Axis {
    int fixed, min, max, lead, trail;
  };
  const auto mainAxis = [&](const CControlUI* c) {
    const RectValues p = c->GetPadding();
    return vertical ? Axis{c->GetFixedHeight(), c->GetMinHeight(), c->GetMaxHeight(), p.t, p.b}
                    : Axis{c->GetFixedWidth(), c->GetMinWidth(), c->GetMaxWidth(), p.l, p.r};
  };
  const auto crossAxis = [&](const CControlUI* c) {
    const RectValues p = c->GetPadding();
    return vertical ? Axis{c->GetFixedWidth(), c->GetMinWidth(), c->GetMaxWidth(), p.l, p.r}
                    : Axis{c->GetFixedHeight(), c->GetMinHeight(), c->GetMaxHeight(), p.t, p.b};
  };
  const int mainStart = vertical ? rc.top() : rc.left();
  const int mainLength = vertical ? rc.height() : rc.width();
  const int crossStart = vertical ? rc.left() : rc.top();
  const int crossLength = vertical ? rc.width() : rc.height();
  // ChildAlign is horizontal and ChildVAlign vertical, so they swap roles with the axis.
  const Align mainAlign = vertical ? ChildVAlign() : ChildAlign();
  const Align crossAlign = vertical ? ChildAlign() : ChildVAlign();

  QList<CControlUI*> flow;
  QList<AxisRules> rules;
  for (CControlUI* c : Items()) {
    if (!c->IsVisible() || c->IsFloat()) continue;
    const Axis m = mainAxis(c);
    flow.append(c);
    rules.append({Scale(m.fixed), Scale(m.min), Scale(m.max), Scale(m.lead), Scale(m.trail)});
  }
  int needed = 0;
  const int gap = Scale(GetChildPadding());
  const QList<int> sizes = ShareAxis(rules, mainLength, gap, &needed);
  // used is the real extent after clamping; it can exceed mainLength, in which case AlignOffset
  // yields 0.
  int used = gap * std::max<int>(0, flow.size() - 1);
  for (int i = 0; i < flow.size(); ++i) used += sizes[i] + rules[i].padLead + rules[i].padTrail;
  // Example: horizontal, width 300, two fixed 100-wide children, gap 10, centered: used 210, free
  // 90, so the children start at left+45 and left+155.
  int pos = mainStart + AlignOffset(mainAlign, mainLength - used);
  for (int i = 0; i < flow.size(); ++i) {
    CControlUI* c = flow[i];
    const Axis x = crossAxis(c);
    const int avail = crossLength - Scale(x.lead) - Scale(x.trail);
    const int maxCross = std::max(Scale(x.min), Scale(x.max));
    // Cross size is the fixed size if set, else the room left after cross padding, clamped into
    // [min, max(min, max)].
    const int cross = std::clamp(x.fixed > 0 ? Scale(x.fixed) : avail, Scale(x.min), maxCross);
    const int crossPos = crossStart + Scale(x.lead) + AlignOffset(crossAlign, avail - cross);
    pos += rules[i].padLead;
    c->SetPos(vertical ? QRect(crossPos, pos, cross, sizes[i]) : QRect(pos, crossPos, sizes[i], cross));
    pos += sizes[i] + rules[i].padTrail + gap;
  }
  return std::max(needed, used);
}

// Reporting the full stacked extent is what lets a vertical layout scroll.
int CVerticalLayoutUI::LayoutItems(const QRect& rc) { return LayoutLine(rc, true); }

int CHorizontalLayoutUI::LayoutItems(const QRect& rc) {
  LayoutLine(rc, false);
  // Horizontal layouts do not scroll vertically: they need their own height.
  return rc.height();
}

bool CTabLayoutUI::SelectItem(int index) {
  // Out-of-range indexes change nothing and return false.
  if (index < 0 || index >= GetCount()) return false;
  const int old = curSel_;
  curSel_ = index;
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == index);
  NeedUpdate();
  // Re-selecting the current page reapplies visibility but sends nothing; wParam is the new index,
  // lParam the old one.
  if (old != index) SendNotify(QStringLiteral("tabselect"), ToParam(index), ToParam(old));
  return true;
}

void CTabLayoutUI::SetAttribute(const QString& name, const QString& value) {
  if (SameName(name, QStringLiteral("selectedid"))) {
    const int index = ParseIntValue(value);
    // The index is kept even when no such page exists yet; a negative one fails SelectItem and
    // stays until DoInit clamps it.
    curSel_ = index;
    if (index < GetCount()) SelectItem(index);
  } else {
    CContainerUI::SetAttribute(name, value);
  }
}

void CTabLayoutUI::DoInit() {
  // Clamps into the page range, 0 with no pages: selectedid 5 with 3 pages shows page 2. No
  // "tabselect" is sent here.
  const int sel = std::clamp(curSel_, 0, std::max(0, GetCount() - 1));
  curSel_ = sel;
  for (int i = 0; i < GetCount(); ++i) GetItemAt(i)->SetVisible(i == sel);
}

int CTabLayoutUI::LayoutItems(const QRect& rc) {
  for (CControlUI* c : Items()) {
    // Hidden pages are placed too, so a page already has its geometry when SelectItem shows it.
    if (c->IsFloat()) continue;
    const RectValues p = c->GetPadding();
    c->SetPos(rc.adjusted(Scale(p.l), Scale(p.t), -Scale(p.r), -Scale(p.b)));
  }
  return rc.height();
}

void CChildLayoutUI::SetAttribute(const QString& name, const QString& value) {
  if (SameName(name, QStringLiteral("xmlfile")))
    xmlFile_ = value;
  else
    CVerticalLayoutUI::SetAttribute(name, value);
}

void CChildLayoutUI::DoInit() {
  // An empty xmlfile leaves loaded_ false so a file set later can still load; loaded_ is set
  // before building so any later call returns at once.
  if (loaded_ || xmlFile_.isEmpty()) return;
  loaded_ = true;
  CDialogBuilder builder;
  builder.Create(xmlFile_, nullptr, GetManager(), this);
}

}  // namespace vui
