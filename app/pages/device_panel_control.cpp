#include "app/pages/device_panel_control.h"

#include "ui/button.h"
#include "ui/dialog_builder.h"
#include "logging/log.h"

namespace vizor {
namespace {

class PanelCallback : public vui::IDialogBuilderCallback {
public:
    PanelCallback(QString panelClass, vui::IDialogBuilderCallback* fallback)
        : panelClass_(std::move(panelClass)), fallback_(fallback) {}
    vui::CControlUI* CreateControl(const QString& className) override {
        if (className.compare(panelClass_, Qt::CaseInsensitive) == 0)
            return new CDevicePanelUI(className);
        return fallback_ ? fallback_->CreateControl(className) : nullptr;
    }

private:
    QString panelClass_;
    vui::IDialogBuilderCallback* fallback_;
};

// Option groups are exclusive across the whole window, and every page carries the same
// lighting panel and key panels: without a page's own group names, picking a direction on one
// page would clear it on another.
void scopeOptionGroupsToPage(vui::CControlUI& root) {
    const QString suffix = QStringLiteral("@%1").arg(reinterpret_cast<quintptr>(&root), 0, 16);
    for (QWidget* w : root.findChildren<QWidget*>())
        if (auto* option = dynamic_cast<vui::COptionUI*>(w); option && !option->GetGroup().isEmpty())
            option->SetGroup(option->GetGroup() + suffix);
}

}  // namespace

vui::CControlUI* buildDevicePage(const QString& layout, const QString& panelClass, vui::CPaintManagerUI& pm,
                                 vui::IDialogBuilderCallback* fallback) {
    PanelCallback callback(panelClass, fallback);
    vui::CDialogBuilder builder;
    vui::CControlUI* root = builder.Create(layout, &callback, &pm);
    if (!root)
        logging::text("device page layout not built: " + layout.toStdString() + ": " +
                        builder.GetLastError().toStdString());
    else
        scopeOptionGroupsToPage(*root);
    return root;
}

}  // namespace vizor
