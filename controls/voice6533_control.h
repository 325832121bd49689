#pragma once
// The headset's equaliser and microphone panel (CVoice6533ControlUI): thirteen selectors (twelve
// presets and the custom curve), ten band sliders with their values, the custom curve list with
// its name edit, save and delete, the microphone and monitoring switches and levels with their
// dB texts. It shows what the headset's audio object holds; the page turns the controls'
// notifications into its operations. Without the chip library the controls are disabled and
// the panel says why.
#include <QHash>
#include <QPointer>
#include <QString>

#include <vector>

#include "controls/child_lookup.h"
#include "ui/container.h"

namespace vui {

struct VoiceView {
  bool available = false;
  int eqType = 1;              // 1-12 presets, 13 custom
  std::vector<int> bands;      // ten values
  std::vector<QString> curveNames;
  int selectedCurve = -1;
  bool customLayoutEnabled = false;
  bool micOn = false;
  int micLevel = 0;
  QString micDb;               // "%.2f" dB text, empty: unknown
  bool monitorPresent = false;
  bool monitorOn = false;
  int monitorLevel = 0;
  QString monitorDb;
};

class CVoice6533ControlUI : public CVerticalLayoutUI {
 public:
  static constexpr int kBandCount = 10;
  static constexpr int kSelectorCount = 13;

  QString GetClass() const override { return QStringLiteral("Voice6533Control"); }

  void show(const VoiceView& view);
  // What the user typed as a new curve's name.
  QString curveNameText();
  int selectedCurve();
  int bandValue(int band);
  int sliderValue(const QString& name);
  // A band slider moving: its value label follows (nothing is written until it is released).
  void showBandValue(int band, int value);

  CControlUI* child(const QString& name);

 private:
  ChildCache children_;
  std::vector<QString> shownCurves_;
};

}  // namespace vui
