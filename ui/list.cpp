/*
 * Splits list behaviour three ways: TListInfoUI holds the list-wide item* look, CListElementUI is
 * a mix-in that gives an element control selected and hot marks, painting from that look and mouse
 * handling, and CListUI is the vertical layout that holds the elements and the current selection.
 * Reindex binds each element to its slot and to the list after every insert or remove. A press on
 * an element goes back through IListOwnerUI to SelectItem or SelectMultiItem, which set the marks
 * and raise itemselect; a release inside raises itemclick and calls ItemChosen.
 */
#include "ui/list.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/paint_manager.h"
#include "ui/render_engine.h"

namespace vui {
namespace {
const QColor kDefaultItemText(0xE8, 0xEA, 0xF0);
}

bool TListInfoUI::SetAttribute(const QString& name, const QString& value) {
  // An invalid colour string leaves the field as it was rather than clearing it.
  auto color = [&value](QColor& target) {
    if (auto c = ParseColorValue(value)) target = *c;
  };
  // Names are compared as given, so the caller must pass them lowered.
  if (name == QLatin1String("itemfont"))
    font = ParseIntValue(value, -1);
  else if (name == QLatin1String("itemalign"))
    align = ParseTextAlign(value, align, false);
  else if (name == QLatin1String("itemtextpadding"))
    textPadding = ParseRectValues(value);
  else if (name == QLatin1String("itemtextcolor"))
    color(textColor);
  else if (name == QLatin1String("itembkcolor"))
    color(bkColor);
  else if (name == QLatin1String("itemhottextcolor"))
    color(hotTextColor);
  else if (name == QLatin1String("itemhotbkcolor"))
    color(hotBkColor);
  else if (name == QLatin1String("itemselectedtextcolor"))
    color(selectedTextColor);
  else if (name == QLatin1String("itemselectedbkcolor"))
    color(selectedBkColor);
  else if (name == QLatin1String("itemdisabledtextcolor"))
    color(disabledTextColor);
  else if (name == QLatin1String("itembkimage"))
    bkImage = value;
  else if (name == QLatin1String("itemhotimage"))
    hotImage = value;
  else if (name == QLatin1String("itemselectedimage"))
    selectedImage = value;
  else if (name == QLatin1String("multiselect"))
    multiSelect = ParseBoolValue(value);
  else
    return false;
  return true;
}

CListElementUI* AsListElement(CControlUI* control) { return dynamic_cast<CListElementUI*>(control); }

void CListElementUI::SetSelected(bool selected) {
  if (selected_ == selected) return;
  selected_ = selected;
  AsControl()->update();
}

void CListElementUI::SetHot(bool hot) {
  if (hot_ == hot) return;
  hot_ = hot;
  AsControl()->update();
}

// Without an owner the element paints like a plain control. Otherwise the element's own colour
// beats the list's bkColor, and a selected colour or image from the list, or a hot one when the
// element is enabled, beats both; selection wins over hot.
void CListElementUI::PaintElementBackground(QPainter& painter) {
  CControlUI* self = AsControl();
  if (!owner_) {
    self->CControlUI::PaintBkColor(painter);
    return;
  }
  const TListInfoUI& info = owner_->GetListInfo();
  QColor bk = self->GetBkColor().isValid() ? self->GetBkColor() : info.bkColor;
  QString image = info.bkImage;
  if (selected_) {
    if (info.selectedBkColor.isValid()) bk = info.selectedBkColor;
    if (!info.selectedImage.isEmpty()) image = info.selectedImage;
  } else if (hot_ && self->isEnabled()) {
    if (info.hotBkColor.isValid()) bk = info.hotBkColor;
    if (!info.hotImage.isEmpty()) image = info.hotImage;
  }
  if (bk.isValid() && bk.alpha() > 0) painter.fillRect(self->rect(), bk);
  if (!image.isEmpty()) self->DrawImage(painter, image);
}

// First match wins: disabled, selected, hot, the element's own colour, the list's text colour,
// then the built-in default. The first three come only from the list, so an element without an
// owner skips them.
QColor CListElementUI::ElementTextColor() const {
  const CControlUI* self = const_cast<CListElementUI*>(this)->AsControl();
  const TListInfoUI* info = owner_ ? &owner_->GetListInfo() : nullptr;
  if (!self->isEnabled() && info && info->disabledTextColor.isValid()) return info->disabledTextColor;
  if (info && selected_ && info->selectedTextColor.isValid()) return info->selectedTextColor;
  if (info && hot_ && info->hotTextColor.isValid()) return info->hotTextColor;
  if (self->GetTextColor().isValid()) return self->GetTextColor();
  if (info && info->textColor.isValid()) return info->textColor;
  return kDefaultItemText;
}

void CListElementUI::ElementPress(Qt::KeyboardModifiers modifiers) {
  if (!owner_) return;
  if ((modifiers & Qt::ControlModifier) && owner_->GetListInfo().multiSelect)
    owner_->SelectMultiItem(index_, !selected_);
  else
    owner_->SelectItem(index_, true, true);
}

void CListElementUI::ElementRelease(bool inside) {
  if (!inside) return;
  AsControl()->SendNotify(notify::kItemClick, index_);
  if (owner_) owner_->ItemChosen(index_);
}

void CListElementUI::ElementActivate() { AsControl()->SendNotify(notify::kItemActivate, index_); }

// ----- CListLabelElementUI

void CListLabelElementUI::PaintBkColor(QPainter& painter) { PaintElementBackground(painter); }

void CListLabelElementUI::PaintText(QPainter& painter) {
  if (GetOwner()) {
    const TListInfoUI& info = GetOwner()->GetListInfo();
    // Example: with no padding of its own and a list padding of 4 on the left and right, the text
    // is drawn in rect() narrowed by the scaled 4 on each side, using the list's itemalign on one
    // line, with no eliding or wrapping.
    if (GetTextPadding().IsEmpty() && !info.textPadding.IsEmpty()) {
      // The list's padding and alignment apply to elements that set none of their own.
      painter.save();
      // Font choice: the element's own id if it has one, else the list's itemfont; without a
      // manager the widget's font is used.
      painter.setFont(GetManager() ? GetManager()->GetFont(GetFont() >= 0 ? GetFont() : info.font) : font());
      painter.setPen(ElementTextColor());
      const RectValues p = info.textPadding;
      painter.drawText(rect().adjusted(Scale(p.l), Scale(p.t), -Scale(p.r), -Scale(p.b)), info.align | Qt::TextSingleLine,
                       GetText());
      painter.restore();
      return;
    }
  }
  DrawLabelText(painter, GetText(), ElementTextColor());
}

void CListLabelElementUI::enterEvent(QEnterEvent*) {
  if (isEnabled()) SetHot(true);
}

// Hot is cleared even when disabled, so an element disabled while hot does not stay highlighted.
void CListLabelElementUI::leaveEvent(QEvent*) { SetHot(false); }

void CListLabelElementUI::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) ElementPress(event->modifiers());
}

void CListLabelElementUI::mouseReleaseEvent(QMouseEvent* event) {
  // A release outside the element, as after dragging off it, raises no itemclick.
  if (event->button() == Qt::LeftButton && isEnabled()) ElementRelease(rect().contains(event->position().toPoint()));
}

void CListLabelElementUI::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) ElementActivate();
}

// ----- CListContainerElementUI

void CListContainerElementUI::PaintBkColor(QPainter& painter) { PaintElementBackground(painter); }

void CListContainerElementUI::enterEvent(QEnterEvent*) {
  if (isEnabled()) SetHot(true);
}

void CListContainerElementUI::leaveEvent(QEvent*) { SetHot(false); }

void CListContainerElementUI::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) ElementPress(event->modifiers());
}

void CListContainerElementUI::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) ElementRelease(rect().contains(event->position().toPoint()));
}

void CListContainerElementUI::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) ElementActivate();
}

// ----- CListUI

CListUI::CListUI() { EnableScrollBar(true); }

bool CListUI::AddAt(CControlUI* control, int index) {
  if (!CVerticalLayoutUI::AddAt(control, index)) return false;
  // Keeps curSel_ on the same element: with curSel_ 2, inserting at 0 makes it 3 and inserting at
  // 5 leaves it. With no selection (-1), a non-negative index never matches.
  if (index <= curSel_) ++curSel_;
  Reindex();
  return true;
}

bool CListUI::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  // Adjusted before the base removal: with curSel_ 3, removing 1 gives 2 and removing 3 gives -1.
  if (index == curSel_)
    curSel_ = -1;
  else if (index < curSel_)
    --curSel_;
  if (!CVerticalLayoutUI::RemoveAt(index)) return false;
  Reindex();
  return true;
}

void CListUI::RemoveAll() {
  curSel_ = -1;
  CVerticalLayoutUI::RemoveAll();
}

// Children that are not list elements are skipped but still take up positions, so an element's
// index is its slot in the layout.
void CListUI::Reindex() {
  for (int i = 0; i < GetCount(); ++i)
    if (CListElementUI* e = AsListElement(GetItemAt(i))) {
      e->SetIndex(i);
      e->SetOwner(this);
    }
}

bool CListUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
  // -1 is accepted and clears every mark. The marks are reset even when the index is unchanged,
  // but then there is no notification, no scrolling and no focus change.
  if (index < -1 || index >= GetCount()) return false;
  const int old = curSel_;
  // A single selection clears every other mark (also those of a multiple selection).
  for (int i = 0; i < GetCount(); ++i)
    if (CListElementUI* e = AsListElement(GetItemAt(i))) e->SetSelected(i == index);
  if (index == old) return true;
  curSel_ = index;
  if (index >= 0) {
    EnsureVisible(index);
    if (takeFocus) GetItemAt(index)->setFocus();
  }
  if (triggerEvent) SendNotify(notify::kItemSelect, ToParam(index), ToParam(old));
  return true;
}

bool CListUI::SelectMultiItem(int index, bool select) {
  // On a single-selection list, adding falls back to SelectItem with its defaults and removing is
  // refused.
  if (!info_.multiSelect) return select ? SelectItem(index) : false;
  CListElementUI* e = AsListElement(GetItemAt(index));
  if (!e) return false;
  e->SetSelected(select);
  const int old = curSel_;
  if (select)
    curSel_ = index;
  else if (curSel_ == index) {
    const QList<int> rest = GetSelectedItems();
    curSel_ = rest.isEmpty() ? -1 : rest.first();
  }
  SendNotify(notify::kItemSelect, ToParam(curSel_), ToParam(old));
  return true;
}

QList<int> CListUI::GetSelectedItems() const {
  QList<int> out;
  for (int i = 0; i < GetCount(); ++i)
    if (CListElementUI* e = AsListElement(GetItemAt(i)); e && e->IsSelected()) out.append(i);
  return out;
}

void CListUI::EnsureVisible(int index) { CVerticalLayoutUI::EnsureVisible(GetItemAt(index)); }

void CListUI::SetAttribute(const QString& rawName, const QString& value) {
  // Item attributes are tried first with the lowered name; any other name goes to the layout as
  // given.
  if (info_.SetAttribute(rawName.toLower(), value)) {
    update();
    return;
  }
  CVerticalLayoutUI::SetAttribute(rawName, value);
}

}  // namespace vui
