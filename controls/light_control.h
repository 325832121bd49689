#pragma once
// The lighting panel (CLightControlUI): the effect list, the parameters the selected effect
// offers, the colour controls and the same-mode button. It shows a device's light record and
// answers what its controls hold; the page turns the controls' notifications into the device's
// light edits. Child controls are looked up by name on first use; a missing one reads neutral.
#include <QHash>
#include <QPointer>

#include <cstdint>
#include <vector>

#include "controls/child_lookup.h"
#include "ui/container.h"
#include "lighting/parameter_table.h"
#include "profiles/profile_records.h"

namespace vui {

class CLightControlUI : public CHorizontalLayoutUI {
 public:
  QString GetClass() const override { return QStringLiteral("LightControl"); }

  // Effect names are language text ids; a hidden effect keeps its place, so indices never shift.
  void fillEffectList(const std::vector<QString>& textIds, const std::vector<bool>& visible, int maxBrightness,
                      int maxSpeed);
  void setLightType(vizor::LightType type);
  vizor::LightType lightType() const { return type_; }
  void showLightInfo(const vizor::LightInfo& info);
  void setSyncAllowed(bool allowed);

  // What the controls hold (neutral values without them).
  int selectedEffect();
  int brightness();
  int speed();
  std::uint32_t paletteColour();
  bool multiColour();
  QString editText(char channel);  // 'R', 'G' or 'B'
  std::uint32_t swatchColour(int number);

  void setEditText(char channel, const QString& text);
  // The colour shown by the palette, the swatch button and the edits; multicolour unchecked.
  void showColour(std::uint32_t argb);
  // Groups for the effect now selected.
  void applyParameterTable(int effectIndex);

  // The audio page: the visualisation, which colour is edited (its value on the palette, the
  // swatch and the edits), the rainbow check; the colour groups are greyed for the rings, which
  // use neither colour.
  void showAudioLightInfo(const vizor::AudioLightInfo& info);
  std::uint32_t audioPaletteColour();
  QString audioEditText(char channel);  // 'R', 'G' or 'B'
  void setAudioEditText(char channel, const QString& text);
  std::uint32_t audioSwatchColour(int number);
  bool audioRainbow();

  CControlUI* child(const QString& name);

 private:
  ChildCache children_;
  vizor::LightType type_ = vizor::LightType::none;
  bool syncAllowed_ = false;
};

}  // namespace vui
