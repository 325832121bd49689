/*
 * A combo box built as a container whose children are the items, kept hidden and offered in a
 * QListWidget pop-up. curSel_ indexes the children, with -1 for no selection; insertion and
 * removal shift it so it stays on the same item, and Reindex refreshes each list element's index,
 * owner and selected flag. The pop-up is created on the first ShowDropDown, then restyled and
 * refilled from info_ and the children on every opening. A click or Return in it goes through
 * ItemChosen, which closes it and selects with notification; the wheel steps the selection.
 */
#include "ui/combo.h"

#include <QCursor>
#include <QEvent>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QWheelEvent>

#include "ui/paint_manager.h"

namespace vui {
namespace {
const QColor kDefaultText(0xE8, 0xEA, 0xF0);
const QColor kDisabledText(0x6E, 0x73, 0x80);
}  // namespace

CComboUI::CComboUI() = default;

// The pop-up is created with no parent, so no Qt parent deletes it; the destructor does.
CComboUI::~CComboUI() { delete popup_; }

QString CComboUI::GetText() const {
  const CControlUI* item = GetItemAt(curSel_);
  return item ? item->GetText() : QString();
}

bool CComboUI::AddAt(CControlUI* control, int index) {
  if (!CContainerUI::AddAt(control, index)) return false;
  control->hide();  // items show only in the drop-down
  // An insert at or before the selection shifts it: selection 2, insert at 1, selection 3.
  if (curSel_ >= index) ++curSel_;
  Reindex();
  return true;
}

bool CComboUI::RemoveAt(int index) {
  if (index < 0 || index >= GetCount()) return false;
  // Removing the selected item clears the selection without raising "itemselect"; removing before
  // it shifts it down, e.g. 3 becomes 2.
  if (index == curSel_)
    curSel_ = -1;
  else if (index < curSel_)
    --curSel_;
  if (!CContainerUI::RemoveAt(index)) return false;
  Reindex();
  update();
  return true;
}

void CComboUI::RemoveAll() {
  curSel_ = -1;
  CContainerUI::RemoveAll();
  update();
}

int CComboUI::AddString(const QString& text, const QString& userData) {
  auto* item = new CListLabelElementUI();
  item->SetText(text);
  item->SetUserData(userData);
  Add(item);
  // Reports the last index as the new item's index.
  return GetCount() - 1;
}

void CComboUI::Reindex() {
  // Children that are not list elements are skipped.
  for (int i = 0; i < GetCount(); ++i)
    if (CListElementUI* e = AsListElement(GetItemAt(i))) {
      e->SetIndex(i);
      e->SetOwner(this);
      e->SetSelected(i == curSel_);
    }
}

bool CComboUI::SelectItem(int index, bool takeFocus, bool triggerEvent) {
  // -1 is accepted and clears the selection. Focus is taken even when the index is unchanged; an
  // unchanged index returns true without notifying.
  if (index < -1 || index >= GetCount()) return false;
  if (takeFocus) setFocus();
  const int old = curSel_;
  if (index == old) return true;
  curSel_ = index;
  for (int i = 0; i < GetCount(); ++i)
    if (CListElementUI* e = AsListElement(GetItemAt(i))) e->SetSelected(i == index);
  update();
  // The notification carries the new index and the previous one.
  if (triggerEvent) SendNotify(notify::kItemSelect, ToParam(index), ToParam(old));
  return true;
}

// Deselecting is refused, and selecting behaves as single selection.
bool CComboUI::SelectMultiItem(int index, bool select) { return select ? SelectItem(index) : false; }

void CComboUI::ItemChosen(int index) {
  CloseDropDown();
  SelectItem(index, false, true);
}

bool CComboUI::IsDropped() const { return popup_ && popup_->isVisible(); }

void CComboUI::ShowDropDown() {
  if (GetCount() == 0) return;
  if (!popup_) {
    popup_ = new QListWidget();
    popup_->setWindowFlags(Qt::Popup | Qt::FramelessWindowHint);
    popup_->setFrameShape(QFrame::NoFrame);
    popup_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Connected once, since the pop-up is created once; a row equals a child index because rows
    // are added one per child, in order.
    QObject::connect(popup_, &QListWidget::itemClicked, [this](QListWidgetItem* item) {
      ItemChosen(popup_->row(item));
    });
    // The combo filters the pop-up's key and hide events in eventFilter.
    popup_->installEventFilter(this);
  }
  const QColor text = info_.textColor.isValid() ? info_.textColor : kDefaultText;
  const QColor bk = info_.bkColor.isValid() ? info_.bkColor : QColor(0x20, 0x23, 0x2A);
  const QColor hot = info_.hotBkColor.isValid() ? info_.hotBkColor : QColor(0x2E, 0x32, 0x3C);
  const QColor sel = info_.selectedBkColor.isValid() ? info_.selectedBkColor : QColor(0xFF, 0x5A, 0x36);
  popup_->setStyleSheet(QStringLiteral("QListWidget{background:%1;color:%2;border:1px solid #3A3F4B;outline:0}"
                                       "QListWidget::item{padding:4px 6px}"
                                       "QListWidget::item:hover{background:%3}"
                                       "QListWidget::item:selected{background:%4;color:#FFFFFF}")
                            .arg(bk.name(), text.name(), hot.name(), sel.name()));
  // info_.font, when 0 or more, picks the manager's font; otherwise the combo's own font index is
  // used.
  popup_->setFont(GetManager() ? GetManager()->GetFont(info_.font >= 0 ? info_.font : GetFont()) : font());
  popup_->clear();
  // A hidden item keeps its row (indices never shift) but is not offered.
  int shown = 0;
  for (int i = 0; i < GetCount(); ++i) {
    popup_->addItem(GetItemAt(i)->GetText());
    popup_->item(i)->setHidden(!GetItemAt(i)->IsVisible());
    shown += GetItemAt(i)->IsVisible() ? 1 : 0;
  }
  if (curSel_ >= 0) popup_->setCurrentRow(curSel_);
  const int rowHeight = std::max(popup_->sizeHintForRow(0), Scale(24));
  // Height is the visible rows plus 2 pixels, capped by dropHeight_; 3 rows of 24 give 74, below a
  // cap of 150.
  const int h = std::min(Scale(dropHeight_), rowHeight * shown + 2);
  // The pop-up opens directly under the combo, in global coordinates, with the same width.
  popup_->setGeometry(QRect(mapToGlobal(QPoint(0, height())), QSize(width(), h)));
  popup_->show();
  popup_->setFocus();
}

bool CComboUI::eventFilter(QObject* watched, QEvent* event) {
  // The keyboard picks too: Return takes the highlighted row, Escape leaves the choice as it was.
  if (watched == popup_ && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      const int row = popup_->currentRow();
      // Hidden or out-of-range rows do nothing, but the key is still consumed.
      if (row >= 0 && row < GetCount() && !popup_->item(row)->isHidden()) ItemChosen(row);
      return true;
    }
    if (key == Qt::Key_Escape) {
      CloseDropDown();
      return true;
    }
  }
  // The pop-up took the pointer, so no leave event came: look where it is now.
  if (watched == popup_ && event->type() == QEvent::Hide) {
    hot_ = rect().contains(mapFromGlobal(QCursor::pos()));
    update();
  }
  return CContainerUI::eventFilter(watched, event);
}

void CComboUI::CloseDropDown() {
  if (popup_) popup_->hide();
}

void CComboUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  // Attributes that info_ accepts return before the repaint; they take effect when the pop-up next
  // opens, since ShowDropDown reads info_ every time.
  if (info_.SetAttribute(name, value)) return;
  if (name == QLatin1String("normalimage"))
    normalImage_ = value;
  else if (name == QLatin1String("hotimage"))
    hotImage_ = value;
  else if (name == QLatin1String("pushedimage"))
    pushedImage_ = value;
  else if (name == QLatin1String("disabledimage"))
    disabledImage_ = value;
  else if (name == QLatin1String("arrowimage"))
    arrowImage_ = value;
  else if (name == QLatin1String("textpadding"))
    textPadding_ = ParseRectValues(value);
  else if (name == QLatin1String("dropboxsize"))
    dropHeight_ = std::max(24, ParseSizeValue(value).height());
  else
    CContainerUI::SetAttribute(rawName, value);
  update();
}

// Items are never placed inside the combo itself.
int CComboUI::LayoutItems(const QRect&) { return height(); }

void CComboUI::DoPaint(QPainter& painter) {
  PaintBkColor(painter);
  PaintBkImage(painter);
  // Priority is disabled, dropped, hot, normal, each only when set.
  const QString& image = !isEnabled() && !disabledImage_.isEmpty() ? disabledImage_
                         : IsDropped() && !pushedImage_.isEmpty() ? pushedImage_
                         : hot_ && !hotImage_.isEmpty()           ? hotImage_
                                                                  : normalImage_;
  if (!image.isEmpty()) DrawImage(painter, image);

  const QColor color = !isEnabled() ? kDisabledText : GetTextColor().isValid() ? GetTextColor() : kDefaultText;
  const QRect textRect =
      rect().adjusted(Scale(textPadding_.l), Scale(textPadding_.t), -Scale(textPadding_.r), -Scale(textPadding_.b));
  painter.save();
  painter.setFont(GetFontObject());
  painter.setPen(color);
  painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                   painter.fontMetrics().elidedText(GetText(), Qt::ElideRight, textRect.width()));
  // The drop-down mark at the right edge.
  const int s = Scale(4);
  // The drawn arrow is centred 12 scaled units from the right edge, halfway down.
  const QPointF c(width() - Scale(12), height() / 2.0);
  if (!arrowImage_.isEmpty()) {
    DrawImage(painter, arrowImage_);
  } else {
    painter.setRenderHint(QPainter::Antialiasing);
    // The arrow turns to the accent colour while hot.
    painter.setPen(QPen(hot_ ? QColor(0xFF, 0x5A, 0x36) : color, std::max(1, Scale(2)), Qt::SolidLine, Qt::RoundCap));
    QPainterPath arrow;
    arrow.moveTo(c.x() - s, c.y() - s / 2.0);
    arrow.lineTo(c.x(), c.y() + s / 2.0);
    arrow.lineTo(c.x() + s, c.y() - s / 2.0);
    painter.drawPath(arrow);
  }
  painter.restore();
  PaintBorder(painter);
}

void CComboUI::enterEvent(QEnterEvent*) {
  hot_ = true;
  update();
}

void CComboUI::leaveEvent(QEvent*) {
  hot_ = false;
  update();
}

void CComboUI::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !isEnabled()) {
    event->ignore();
    return;
  }
  if (IsDropped())
    CloseDropDown();
  else
    ShowDropDown();
}

void CComboUI::wheelEvent(QWheelEvent* event) {
  if (!isEnabled() || GetCount() == 0) {
    event->ignore();
    return;
  }
  // One notch is 120 units, so smaller deltas give 0 and do nothing. Wheel up lowers the index;
  // with no selection, one notch down gives clamp(-1 + 1) = 0.
  const int notches = event->angleDelta().y() / 120;
  if (notches == 0) return;
  SelectItem(std::clamp(curSel_ - notches, 0, GetCount() - 1), false, true);
}

}  // namespace vui
