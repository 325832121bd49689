#pragma once
// The control a device panel's layout creates through its panel class name
// ("PellwickMouseDevice" ...): a plain vertical container that holds the device's page, and the
// builder that makes a page from its layout file.

#include <QString>

#include "ui/container.h"

namespace vizor {

class CDevicePanelUI : public vui::CVerticalLayoutUI {
public:
    explicit CDevicePanelUI(QString className) : className_(std::move(className)) {}
    QString GetClass() const override { return className_; }

private:
    QString className_;
};

// Builds a device page from `layout` (skin-relative, backslashes allowed) for the window of `pm`.
// The element `panelClass` becomes a CDevicePanelUI; other unknown names go to `fallback` (may be
// null). Null when the layout is missing or malformed.
vui::CControlUI* buildDevicePage(const QString& layout, const QString& panelClass, vui::CPaintManagerUI& pm,
                                 vui::IDialogBuilderCallback* fallback = nullptr);

}  // namespace vizor
