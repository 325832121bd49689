/*
 * Sets the application-wide tool-tip palette to a dark background with light text, filling both
 * the tool-tip roles and the window roles.
 */
#include "ui/ui_look.h"

#include <QPalette>
#include <QToolTip>

namespace vui {

void ApplyDefaultLook() {
  QPalette tip = QToolTip::palette();
  tip.setColor(QPalette::ToolTipBase, QColor(0x1B, 0x1E, 0x26));
  tip.setColor(QPalette::ToolTipText, QColor(0xE8, 0xEA, 0xF0));
  tip.setColor(QPalette::Window, QColor(0x1B, 0x1E, 0x26));
  tip.setColor(QPalette::WindowText, QColor(0xE8, 0xEA, 0xF0));
  QToolTip::setPalette(tip);
}

}  // namespace vui
