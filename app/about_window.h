#pragma once
// The about window: the application's version.

#include "ui/window_impl.h"

namespace vizor {

class CAboutWnd : public vui::WindowImplBase {
public:
    QString GetSkinFile() const override { return QStringLiteral("AboutWnd.xml"); }
    QString GetWindowClassName() const override { return QStringLiteral("AboutWnd"); }
    bool EscapeCloses() const override { return true; }
    void InitWindow() override;
    void Notify(vui::TNotifyUI& msg) override;
    std::intptr_t HandleMessage(std::uint32_t msg, std::intptr_t wParam, std::intptr_t lParam, bool& handled) override;
    void OnFinalMessage() override;

    // The version entry of the update identity table ("V0101").
    static QString versionString();

private:
    void showVersion();
};

}  // namespace vizor
