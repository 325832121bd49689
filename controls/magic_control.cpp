/*
 * Shows the voice-effect panel's state in one call: the unavailable notice, the on/off option and
 * the effect options.
 */
#include "controls/magic_control.h"

#include "controls/child_lookup.h"
#include "ui/button.h"
#include "ui/paint_manager.h"

namespace vui {

CControlUI* CMagicControlUI::child(const QString& name) {
  return vui::cachedChild(this, children_, name);
}

void CMagicControlUI::show(bool available, bool enabled, int effect) {
  if (auto* c = child(QStringLiteral("magic_unavailable_label"))) c->SetVisible(!available);
  if (auto* o = dynamic_cast<COptionUI*>(child(QStringLiteral("magic_enable_option")))) {
    o->Selected(enabled, false);
    o->SetEnabled(available);
  }
  if (auto* layout = child(QStringLiteral("magic_option_layout"))) layout->SetEnabled(available && enabled);
  // Only the option numbered effect is selected, so an effect outside 1-4 selects none; every
  // option is enabled only while the panel is available and switched on.
  for (int n = 1; n <= kEffectCount; ++n)
    if (auto* o = dynamic_cast<COptionUI*>(child(QStringLiteral("magic_option_%1").arg(n)))) {
      o->Selected(n == effect, false);
      o->SetEnabled(available && enabled);
    }
}

}  // namespace vui
