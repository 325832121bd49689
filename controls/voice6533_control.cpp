/*
 * Shows a VoiceView on the named controls of the voice panel and reads back the curve name, the
 * selected curve and the band sliders. All lookups go through child(). A missing control is
 * skipped when showing and reads as -1, 0 or an empty string.
 */
#include "controls/voice6533_control.h"

#include "controls/child_lookup.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/edit.h"
#include "ui/list.h"
#include "ui/paint_manager.h"
#include "ui/progress.h"

namespace vui {
namespace {

constexpr int kItemHeight = 28;

// Empty text gives "-- dB", and "-12" gives "-12 dB".
QString withDb(const QString& text) { return text.isEmpty() ? QStringLiteral("-- dB") : text + QStringLiteral(" dB"); }

}  // namespace

CControlUI* CVoice6533ControlUI::child(const QString& name) {
  return vui::cachedChild(this, children_, name);
}

void CVoice6533ControlUI::show(const VoiceView& v) {
  if (auto* c = child(QStringLiteral("voice_unavailable_label"))) c->SetVisible(!v.available);
  if (auto* c = child(QStringLiteral("voice_settings_layout"))) c->SetEnabled(v.available);

  // Selector options are numbered from 1, and only the one equal to eqType is selected.
  for (int n = 1; n <= kSelectorCount; ++n)
    if (auto* o = dynamic_cast<COptionUI*>(child(QStringLiteral("6533_eq_option_%1").arg(n))))
      o->Selected(n == v.eqType, false);
  // Band controls are numbered from 0. A band missing from v.bands shows 0, so when v.bands holds
  // two values, every band from index 2 on shows 0.
  for (int band = 0; band < kBandCount; ++band)
    showBandValue(band, band < static_cast<int>(v.bands.size()) ? v.bands[static_cast<size_t>(band)] : 0);

  // The custom curve layout needs both availability and the view's flag; the monitor layout below
  // works the same way.
  if (auto* layout = child(QStringLiteral("custom_eq_option_layout"))) layout->SetEnabled(v.available && v.customLayoutEnabled);
  if (auto* combo = dynamic_cast<CComboUI*>(child(QStringLiteral("custom_eq_name_combo")))) {
    // Filled again only when the names changed, so an open list stays steady.
    if (v.curveNames != shownCurves_) {
      combo->RemoveAll();
      for (const QString& name : v.curveNames) {
        auto* item = new CListLabelElementUI();
        item->SetFixedHeight(kItemHeight);
        item->SetText(name);
        combo->Add(item);
      }
      shownCurves_ = v.curveNames;
    }
    // The selection is applied on every call, even when the list was not refilled.
    combo->SelectItem(v.selectedCurve, false, false);
  }

  if (auto* o = dynamic_cast<COptionUI*>(child(QStringLiteral("6533_MicIn_option")))) o->Selected(v.micOn, false);
  if (auto* s = dynamic_cast<CProgressUI*>(child(QStringLiteral("6533_MicIn_slider")))) s->SetValue(v.micLevel);
  // The level is shown as a plain number beside the slider; the dB label goes through withDb.
  if (auto* c = child(QStringLiteral("6533_MicIn_value"))) c->SetText(QString::number(v.micLevel));
  if (auto* c = child(QStringLiteral("6533_MicIn_db"))) c->SetText(withDb(v.micDb));

  if (auto* layout = child(QStringLiteral("6533_MicMoniter_layout"))) layout->SetEnabled(v.available && v.monitorPresent);
  if (auto* o = dynamic_cast<COptionUI*>(child(QStringLiteral("6533_MicMoniter_option")))) o->Selected(v.monitorOn, false);
  if (auto* s = dynamic_cast<CProgressUI*>(child(QStringLiteral("6533_MicMoniter_slider")))) s->SetValue(v.monitorLevel);
  if (auto* c = child(QStringLiteral("6533_MicMoniter_value"))) c->SetText(QString::number(v.monitorLevel));
  if (auto* c = child(QStringLiteral("6533_MicMoniter_db"))) c->SetText(withDb(v.monitorDb));
}

void CVoice6533ControlUI::showBandValue(int band, int value) {
  if (auto* s = dynamic_cast<CProgressUI*>(child(QStringLiteral("6533_eq_hz_slider_%1").arg(band)))) s->SetValue(value);
  if (auto* c = child(QStringLiteral("6533_eq_hz_value_%1").arg(band))) c->SetText(QString::number(value));
}

QString CVoice6533ControlUI::curveNameText() {
  auto* edit = child(QStringLiteral("custom_eq_name_edit"));
  // Surrounding whitespace is dropped, so a name of only spaces reads as empty.
  return edit ? edit->GetText().trimmed() : QString();
}

int CVoice6533ControlUI::selectedCurve() {
  auto* combo = dynamic_cast<CComboUI*>(child(QStringLiteral("custom_eq_name_combo")));
  return combo ? combo->GetCurSel() : -1;
}

int CVoice6533ControlUI::bandValue(int band) { return sliderValue(QStringLiteral("6533_eq_hz_slider_%1").arg(band)); }

// Used by bandValue; a missing slider reads 0.
int CVoice6533ControlUI::sliderValue(const QString& name) {
  auto* s = dynamic_cast<CProgressUI*>(child(name));
  return s ? s->GetValue() : 0;
}

}  // namespace vui
