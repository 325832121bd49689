#pragma once
// The macro recording button: a plain button that keeps the picture of its recording state
// ("redioimage") for the page that owns it.
#include "ui/button.h"

namespace vui {

class CRedioMacroButtonUI : public CButtonUI {
 public:
  QString GetClass() const override { return QStringLiteral("RedioMacroButton"); }
  QString GetRecordImage() const { return recordImage_; }
  void SetAttribute(const QString& name, const QString& value) override {
    if (SameName(name, QStringLiteral("redioimage")))
      recordImage_ = value;
    else
      CButtonUI::SetAttribute(name, value);
  }

 private:
  QString recordImage_;
};

}  // namespace vui
