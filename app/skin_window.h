#pragma once
// The skin window: a small pop-up under the skin button offering background pictures and colours
// for the main window. It closes when it loses the focus.

#include <QPointer>

#include <filesystem>

#include "ui/window_impl.h"

namespace vizor {

class CMainWnd;

class CSkinFrame : public vui::WindowImplBase {
public:
    // Creates a new frame right-aligned under `skinButton`; the choice goes to `mainWindow`, the
    // picture choice is also written to `settingsFile` ("main.ini").
    static CSkinFrame* open(CMainWnd* mainWindow, vui::CControlUI* skinButton, std::filesystem::path settingsFile);

    QString GetSkinFile() const override { return QStringLiteral("skin.xml"); }
    QString GetWindowClassName() const override { return QStringLiteral("UISkinFrame"); }
    void Notify(vui::TNotifyUI& msg) override;
    void OnFinalMessage() override;

    static constexpr const char* kDefaultBackground = "common/background.png";

private:
    CSkinFrame(CMainWnd* mainWindow, std::filesystem::path settingsFile);
    void writeSettings(int flags, const QString& image) const;
    void chooseCustomPicture();

    QPointer<CMainWnd> main_;
    std::filesystem::path settingsFile_;
};

}  // namespace vizor
