#pragma once
// A one-line text input. Raises "textchanged" while the user types, "return" on Enter, "setfocus" and
// "killfocus". With digits only, a value outside minimum..maximum is brought into range when the
// user leaves the field or presses Enter (before "killfocus"/"return" are raised).
#include "ui/label.h"

class QLineEdit;

namespace vui {

class CEditUI : public CLabelUI {
 public:
  CEditUI();
  QString GetClass() const override { return QStringLiteral("Edit"); }
  QString GetText() const override;
  // Sets the text without raising "textchanged".
  void SetText(const QString& text) override;
  // A prompt given as "%[text_id]" follows the language.
  void ReloadText() override;
  int GetMaxChar() const;
  void SetMaxChar(int max);
  bool IsDigitsOnly() const { return digitsOnly_; }
  void SetDigitsOnly(bool digits);
  int GetMinValue() const { return minValue_; }
  int GetMaxValue() const { return maxValue_; }
  void SetMinMax(int minValue, int maxValue);
  bool IsReadOnly() const;
  void SetReadOnly(bool readOnly);
  void SetPasswordMode(bool password);
  void SetSel(int start, int end);
  QLineEdit* LineEdit() const { return edit_; }
  void SetAttribute(const QString& name, const QString& value) override;
  void SetPos(const QRect& rc) override;
  void ApplyScale() override;
  void PaintText(QPainter& painter) override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void ClampToRange();
  void UpdateStyle();
  QLineEdit* edit_;
  bool digitsOnly_ = false;
  int minValue_ = 0;
  int maxValue_ = 0;  // no range while maximum <= minimum
  QString prompt_;
  QString promptId_;
};

}  // namespace vui
