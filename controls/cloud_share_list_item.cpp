/*
 * A list row that can raise a menu notification on a context-menu request and frames itself while
 * hot.
 */
#include "controls/cloud_share_list_item.h"

#include <QContextMenuEvent>
#include <QPainter>

#include "ui/render_engine.h"

namespace vui {

void CCloudShareListItemUI::SetAttribute(const QString& name, const QString& value) {
  if (SameName(name, QStringLiteral("menu")))
    menu_ = ParseBoolValue(value);
  else
    CListContainerElementUI::SetAttribute(name, value);
}

void CCloudShareListItemUI::DoPaint(QPainter& painter) {
  CListContainerElementUI::DoPaint(painter);
  const TListInfoUI* info = GetOwner() ? &GetOwner()->GetListInfo() : nullptr;
  // The frame is drawn only when there is an owner list, the row is hot and unselected, and the
  // list has a hot image set.
  if (info && !IsSelected() && IsHot() && !info->hotImage.isEmpty())
    CRenderEngine::DrawRect(painter, rect(), 1, info->hotBkColor);
}

void CCloudShareListItemUI::contextMenuEvent(QContextMenuEvent* event) {
  if (!menu_ || !isEnabled()) {
    event->ignore();
    return;
  }
  const QPoint p = event->pos();
  // The click position is packed with y in the high 16 bits and x in the low 16, so (5, 3) gives
  // 0x30005.
  SendNotify(notify::kMenu, (p.y() << 16) | (p.x() & 0xFFFF), 0);
}

}  // namespace vui
