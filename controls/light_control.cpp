/*
 * Drives the lighting panel's named child controls. fillEffectList builds the effect combo and the
 * slider ranges, the show methods push a device's light or audio record onto the controls, and the
 * getters read back what the controls hold. Every access goes through child(), and each method
 * skips a control that is not found, so a getter then returns a fixed neutral value.
 * applyParameterTable decides which control groups are shown, enabled or hidden from the light
 * type, the effect index and the sync flag. showLightInfo and setSyncAllowed both run it again.
 */
#include "controls/light_control.h"

#include "controls/child_lookup.h"
#include "ui/button.h"
#include "ui/color_palette.h"
#include "ui/combo.h"
#include "ui/list.h"
#include "ui/paint_manager.h"
#include "ui/progress.h"
#include "ui/ui_parse.h"
#include "lighting/audio_light_edit.h"

namespace vui {
namespace {

constexpr int kItemHeight = 30;

// Maps one group state onto a control. Enabled and disabled both make it visible; hidden only
// hides it and leaves its enabled flag as it was; keep touches nothing. A null control is ignored,
// so an absent group needs no check by the caller.
void applyGroup(CControlUI* c, vizor::GroupState state) {
  if (!c) return;
  switch (state) {
    case vizor::GroupState::enabled:
      c->SetVisible(true);
      c->SetEnabled(true);
      break;
    case vizor::GroupState::disabled:
      c->SetVisible(true);
      c->SetEnabled(false);
      break;
    case vizor::GroupState::hidden:
      c->SetVisible(false);
      break;
    case vizor::GroupState::keep:
      break;
  }
}

}  // namespace

// Resolves a child by name through the children_ cache that every method here shares; a null
// result means the layout has no such control.
CControlUI* CLightControlUI::child(const QString& name) {
  return vui::cachedChild(this, children_, name);
}

void CLightControlUI::fillEffectList(const std::vector<QString>& textIds, const std::vector<bool>& visible,
                                     int maxBrightness, int maxSpeed) {
  if (auto* combo = dynamic_cast<CComboUI*>(child(QStringLiteral("light_combo_modeSelect")))) {
    // The list is emptied before it is refilled, so a second call leaves one set of items. Hidden
    // effects are still added, so combo indices match textIds indices. An effect past the end of
    // visible is shown.
    combo->RemoveAll();
    for (size_t i = 0; i < textIds.size(); ++i) {
      auto* item = new CListLabelElementUI();
      item->SetFixedHeight(kItemHeight);
      item->SetTextId(textIds[i]);
      item->SetUserData(textIds[i]);
      item->SetVisible(i < visible.size() ? visible[i] : true);
      combo->Add(item);
    }
  }
  // The slider ranges are set even when the combo is missing.
  if (auto* s = dynamic_cast<CProgressUI*>(child(QStringLiteral("deng_light_slider")))) s->SetMaxValue(maxBrightness);
  if (auto* s = dynamic_cast<CProgressUI*>(child(QStringLiteral("deng_speed_slider")))) s->SetMaxValue(maxSpeed);
}

// Only stores the type; the groups change on the next call to applyParameterTable, showLightInfo
// or setSyncAllowed.
void CLightControlUI::setLightType(vizor::LightType type) { type_ = type; }

void CLightControlUI::setSyncAllowed(bool allowed) {
  // The flag is stored before the table is applied again, because applyParameterTable passes
  // syncAllowed_ to lightPanelView.
  syncAllowed_ = allowed;
  applyParameterTable(selectedEffect());
}

void CLightControlUI::showLightInfo(const vizor::LightInfo& info) {
  // Each control is changed only when its value differs from the record.
  if (auto* combo = dynamic_cast<CComboUI*>(child(QStringLiteral("light_combo_modeSelect"))))
    if (combo->GetCurSel() != info.selectItem) combo->SelectItem(info.selectItem, false, false);
  if (auto* s = dynamic_cast<CProgressUI*>(child(QStringLiteral("deng_light_slider")))) s->SetValue(info.light);
  if (auto* s = dynamic_cast<CProgressUI*>(child(QStringLiteral("deng_speed_slider")))) s->SetValue(info.speed);
  // Packs the channels into opaque ARGB: red 255, green 128 and blue 0 give 0xFFFF8000, which
  // showColour splits back into the edit texts 255, 128 and 0.
  showColour(0xFF000000u | static_cast<std::uint32_t>(info.red) << 16 | static_cast<std::uint32_t>(info.green) << 8 |
             info.blue);
  if (auto* check = dynamic_cast<CCheckBoxUI*>(child(QStringLiteral("deng_7color_check"))))
    if (check->GetCheck() != (info.multiColor != 0)) check->SetCheck(info.multiColor != 0, false);
  if (auto* combo = dynamic_cast<CComboUI*>(child(QStringLiteral("light_combo_ZZCCmodeSelect"))))
    if (combo->GetCurSel() != info.zzccLedMode) combo->SelectItem(info.zzccLedMode, false, false);
  // A non-zero fx selects the left-direction option and zero selects the right one; the other
  // option is not touched here.
  const QString direction = info.fx ? QStringLiteral("deng_FXL_check") : QStringLiteral("deng_FXR_check");
  if (auto* option = dynamic_cast<COptionUI*>(child(direction)))
    if (!option->IsSelected()) option->Selected(true, false);
  // Applied last, so the groups follow the effect index in the record rather than what the combo
  // held before.
  applyParameterTable(info.selectItem);
}

void CLightControlUI::showColour(std::uint32_t argb) {
  // The palette, the swatch background and the three edits all receive the same value; any that
  // are missing are skipped.
  if (auto* palette = dynamic_cast<CColorPaletteUI*>(child(QStringLiteral("deng_Color_Pallet"))))
    palette->SetSelectColor(argb);
  if (CControlUI* swatch = child(QStringLiteral("deng_colordp_btn"))) swatch->SetBkColor(argb);
  setEditText('R', QString::number((argb >> 16) & 0xFF));
  setEditText('G', QString::number((argb >> 8) & 0xFF));
  setEditText('B', QString::number(argb & 0xFF));
}

void CLightControlUI::applyParameterTable(int effectIndex) {
  // All group states come from one lookup on the light type, the effect index and the sync flag;
  // an index of -1 from selectedEffect goes into that lookup as it is.
  const vizor::LightPanelView v = vizor::lightPanelView(type_, effectIndex, syncAllowed_);
  applyGroup(child(QStringLiteral("deng_color_layout")), v.colour);
  // The colour layout and the palette layout share one state.
  applyGroup(child(QStringLiteral("colorpallet_layout")), v.colour);
  applyGroup(child(QStringLiteral("deng_7color_check")), v.multiColour);
  applyGroup(child(QStringLiteral("deng_light_layout")), v.brightness);
  applyGroup(child(QStringLiteral("deng_speed_layout")), v.speed);
  applyGroup(child(QStringLiteral("deng_fx_layout")), v.direction);
  applyGroup(child(QStringLiteral("lightcustom_layout")), v.customLayout);
  applyGroup(child(QStringLiteral("light_combo_ZZCCmodeSelectLayout")), v.zzccLayout);
  applyGroup(child(QStringLiteral("light_combo_AudiomodeSelectLayout")), v.audioLayout);
  applyGroup(child(QStringLiteral("light_color_layout")), v.colourLayout);
  // The effect list layout is enabled on every call, whatever the table returns.
  if (CControlUI* lists = child(QStringLiteral("lighteffect_layout"))) lists->SetEnabled(true);
  // The direction labels are replaced only when the table supplies a first text; both labels then
  // take text ids built from those Latin-1 bytes.
  if (!v.directionTexts.first.empty()) {
    if (CControlUI* c = child(QStringLiteral("deng_FXL_check")))
      c->SetTextId(QString::fromLatin1(v.directionTexts.first.data(), static_cast<qsizetype>(v.directionTexts.first.size())));
    if (CControlUI* c = child(QStringLiteral("deng_FXR_check")))
      c->SetTextId(QString::fromLatin1(v.directionTexts.second.data(), static_cast<qsizetype>(v.directionTexts.second.size())));
  }
  // A keep rule leaves the same-mode button's visibility as it was.
  if (v.sameMode != vizor::SameModeRule::keep)
    if (CControlUI* button = child(QStringLiteral("deng_same_mode"))) button->SetVisible(v.sameModeVisible);
  // A negative page leaves the colour tab layout on its current page.
  if (v.colourTabPage >= 0)
    if (auto* tabs = dynamic_cast<CTabLayoutUI*>(child(QStringLiteral("light_color_tablayout"))))
      tabs->SelectItem(v.colourTabPage);
}

// Neutral values when a control is missing: -1 for the effect, 0 for the sliders, opaque black for
// the palettes, false for the checks and an empty string for the edits.
int CLightControlUI::selectedEffect() {
  auto* combo = dynamic_cast<CComboUI*>(child(QStringLiteral("light_combo_modeSelect")));
  return combo ? combo->GetCurSel() : -1;
}

int CLightControlUI::brightness() {
  auto* s = dynamic_cast<CProgressUI*>(child(QStringLiteral("deng_light_slider")));
  return s ? s->GetValue() : 0;
}

int CLightControlUI::speed() {
  auto* s = dynamic_cast<CProgressUI*>(child(QStringLiteral("deng_speed_slider")));
  return s ? s->GetValue() : 0;
}

std::uint32_t CLightControlUI::paletteColour() {
  auto* palette = dynamic_cast<CColorPaletteUI*>(child(QStringLiteral("deng_Color_Pallet")));
  return palette ? palette->GetSelectColor() : 0xFF000000u;
}

bool CLightControlUI::multiColour() {
  auto* check = dynamic_cast<CCheckBoxUI*>(child(QStringLiteral("deng_7color_check")));
  return check && check->GetCheck();
}

QString CLightControlUI::editText(char channel) {
  // Edit names are built from the channel letter: 'G' gives deng_edit_G.
  CControlUI* edit = child(QStringLiteral("deng_edit_") + QLatin1Char(channel));
  return edit ? edit->GetText() : QString();
}

void CLightControlUI::setEditText(char channel, const QString& text) {
  if (CControlUI* edit = child(QStringLiteral("deng_edit_") + QLatin1Char(channel))) edit->SetText(text);
}

std::uint32_t CLightControlUI::swatchColour(int number) {
  // A swatch's number is part of its name: 3 looks up color_option_3. A missing swatch gives 0,
  // which unlike the palette fallback has alpha 0.
  CControlUI* swatch = child(QStringLiteral("color_option_%1").arg(number));
  return swatch ? ColorToArgb(swatch->GetBkColor()) : 0;
}

void CLightControlUI::showAudioLightInfo(const vizor::AudioLightInfo& info) {
  if (auto* combo = dynamic_cast<CComboUI*>(child(QStringLiteral("light_combo_audiomodeSelect"))))
    if (combo->GetCurSel() != info.audioMode) combo->SelectItem(info.audioMode, false, false);
  // Non-zero colour type flags select the foreground option and zero selects the background one.
  const QString kind = info.colorTypeFlags ? QStringLiteral("audio_FgColor_check") : QStringLiteral("audio_BkColor_check");
  if (auto* option = dynamic_cast<COptionUI*>(child(kind)))
    if (!option->IsSelected()) option->Selected(true, false);
  if (auto* check = dynamic_cast<CCheckBoxUI*>(child(QStringLiteral("deng_7audiocolor_check"))))
    if (check->GetCheck() != (info.sevenColorFlags != 0)) check->SetCheck(info.sevenColorFlags != 0, false);
  // shownAudioColour decides which colour of the record is shown; the audio palette, swatch and
  // edits then get it the same way showColour fills the light page.
  const std::uint32_t argb = vizor::shownAudioColour(info);
  if (auto* palette = dynamic_cast<CColorPaletteUI*>(child(QStringLiteral("deng_audioColor_Pallet"))))
    palette->SetSelectColor(argb);
  if (CControlUI* swatch = child(QStringLiteral("deng_audiocolordp_btn"))) swatch->SetBkColor(argb);
  setAudioEditText('R', QString::number((argb >> 16) & 0xFF));
  setAudioEditText('G', QString::number((argb >> 8) & 0xFF));
  setAudioEditText('B', QString::number(argb & 0xFF));
  // The three colour controls are greyed together, not hidden, whenever the mode uses no colours.
  const bool colours = vizor::audioModeUsesColours(info.audioMode);
  if (CControlUI* c = child(QStringLiteral("light_audiocolor_layout"))) c->SetEnabled(colours);
  if (CControlUI* c = child(QStringLiteral("audiocolorpallet_layout"))) c->SetEnabled(colours);
  if (CControlUI* c = child(QStringLiteral("Close_bkColor_btn"))) c->SetEnabled(colours);
}

std::uint32_t CLightControlUI::audioPaletteColour() {
  auto* palette = dynamic_cast<CColorPaletteUI*>(child(QStringLiteral("deng_audioColor_Pallet")));
  return palette ? palette->GetSelectColor() : 0xFF000000u;
}

QString CLightControlUI::audioEditText(char channel) {
  // The audio edits use their own prefix: 'R' gives deng_audioedit_R.
  CControlUI* edit = child(QStringLiteral("deng_audioedit_") + QLatin1Char(channel));
  return edit ? edit->GetText() : QString();
}

void CLightControlUI::setAudioEditText(char channel, const QString& text) {
  if (CControlUI* edit = child(QStringLiteral("deng_audioedit_") + QLatin1Char(channel))) edit->SetText(text);
}

std::uint32_t CLightControlUI::audioSwatchColour(int number) {
  CControlUI* swatch = child(QStringLiteral("audiocolor_option_%1").arg(number));
  return swatch ? ColorToArgb(swatch->GetBkColor()) : 0;
}

bool CLightControlUI::audioRainbow() {
  auto* check = dynamic_cast<CCheckBoxUI*>(child(QStringLiteral("deng_7audiocolor_check")));
  return check && check->GetCheck();
}

}  // namespace vui
