#pragma once
// The headset's voice-effect panel (CMagicControlUI): the on/off switch and the four effects,
// which are offered only while the switch is on. Without the chip library everything is
// disabled and the panel says why.
#include <QHash>
#include <QPointer>
#include <QString>

#include "controls/child_lookup.h"
#include "ui/container.h"

namespace vui {

class CMagicControlUI : public CVerticalLayoutUI {
 public:
  static constexpr int kEffectCount = 4;

  QString GetClass() const override { return QStringLiteral("MagicControl"); }

  // `effect` 1-4.
  void show(bool available, bool enabled, int effect);

  CControlUI* child(const QString& name);

 private:
  ChildCache children_;
};

}  // namespace vui
