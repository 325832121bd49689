#include "app/pages/device_panel_control.h"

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

}  // namespace

vui::CControlUI* buildDevicePage(const QString& layout, const QString& panelClass, vui::CPaintManagerUI& pm,
                                 vui::IDialogBuilderCallback* fallback) {
    PanelCallback callback(panelClass, fallback);
    vui::CDialogBuilder builder;
    vui::CControlUI* root = builder.Create(layout, &callback, &pm);
    if (!root)
        logging::text("device page layout not built: " + layout.toStdString() + ": " +
                        builder.GetLastError().toStdString());
    return root;
}

}  // namespace vizor
