/*
 * A macro-list row whose content is built once from its layout file in DoInit, which also finds
 * its three named children. Key, mouse-release and context-menu events raise notifications, and
 * image attributes are ignored.
 */
#include "controls/combo_edit_element.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "ui/dialog_builder.h"
#include "ui/paint_manager.h"

namespace vui {

void CComboEditContainerElementUI::DoInit() {
  // This guard keeps repeated DoInit calls from building the content a second time.
  if (built_) return;
  built_ = true;
  setFocusPolicy(Qt::ClickFocus);
  CDialogBuilder builder;
  builder.Create(QString::fromLatin1(kItemLayout), nullptr, GetManager(), this);
  // These lookups run after the build, and each is null if the layout lacks that name.
  text1_ = CPaintManagerUI::FindSubControlByName(this, QStringLiteral("text1"));
  text2_ = CPaintManagerUI::FindSubControlByName(this, QStringLiteral("text2"));
  delayEdit_ = CPaintManagerUI::FindSubControlByName(this, QStringLiteral("delay_edit"));
}

void CComboEditContainerElementUI::SetAttribute(const QString& rawName, const QString& value) {
  const QString name = rawName.toLower();
  // Image attributes are dropped without reaching the base class.
  if (name == QLatin1String("normalimage") || name == QLatin1String("hotimage") || name == QLatin1String("selectedimage"))
    return;  // the row's look comes from the list
  if (name == QLatin1String("menu")) {
    menu_ = ParseBoolValue(value);
    return;
  }
  CListContainerElementUI::SetAttribute(rawName, value);
}

void CComboEditContainerElementUI::keyPressEvent(QKeyEvent* event) {
  // Enter on an enabled row is consumed: the row is activated and "return" is raised, and the base
  // class never sees the key.
  if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && isEnabled()) {
    ElementActivate();
    SendNotify(notify::kReturn);
    return;
  }
  CListContainerElementUI::keyPressEvent(event);
}

void CComboEditContainerElementUI::mouseReleaseEvent(QMouseEvent* event) {
  // The release only raises "itemclick" with the row index, and the base class is not called.
  if (event->button() == Qt::LeftButton && isEnabled()) SendNotify(notify::kItemClick, GetIndex());
}

void CComboEditContainerElementUI::contextMenuEvent(QContextMenuEvent* event) {
  if (!menu_ || !isEnabled()) {
    event->ignore();
    return;
  }
  const QPoint p = event->pos();
  // The same packing as the cloud-share row: y in the high 16 bits and x in the low 16.
  SendNotify(notify::kMenu, (p.y() << 16) | (p.x() & 0xFFFF), 0);
}

}  // namespace vui
