// Pictures of the shell's windows in every language, for the README: run under a real X server
// (scripts/screenshots.sh starts one with Xvfb). Usage: shell_screenshots OUTPUT_DIR
#include <QTest>

#include <iostream>

#include "app/about_window.h"
#include "app/main_window.h"
#include "app/message_box.h"
#include "app/skin_window.h"
#include "ui/button.h"
#include "ui/resource_manager.h"
#include "tests/screenshot_kit/screenshot_kit.h"
#include "tests/screenshot_kit/tool_start.h"

using screenshot_kit::save;
using screenshot_kit::saveScreen;
using screenshot_kit::shownWindow;
using screenshot_kit::withModal;

int main(int argc, char* argv[]) {
    // ToolStart handles the arguments and the start-up; when it reports that it cannot go on, the
    // tool exits with 2.
    screenshot_kit::ToolStart start(argc, argv, screenshot_kit::ToolStart::Home::user);
    if (!start.ok())
        return 2;
    const QString& out = start.out();
    const QString& dataDir = start.dataDir();

    // The settings file is placed in the tool's own home directory.
    vizor::CMainWnd window({dataDir, (start.home() + QStringLiteral("/settings.json")).toStdString(), nullptr});
    window.Create(nullptr, QStringLiteral("VELDO Vizor Udaru"));
    // The tool waits up to ten seconds for the main window and exits with 1 if it never shows.
    if (!QTest::qWaitFor([&] { return window.isVisible(); }, 10000)) {
        std::cerr << "the main window was not shown\n";
        return 1;
    }
    bool ok = true;
    // Index 0 is zh and index 1 is en; applyLanguage takes the same index, so each file's suffix
    // names the language shown in it.
    const char* suffixes[] = {"zh", "en"};
    for (int language = 0; language < 2; ++language) {
        window.applyLanguage(language);
        const QString suffix = QString::fromLatin1(suffixes[language]);
        ok &= save(&window, out + QStringLiteral("/main_no_device_%1.png").arg(suffix));

        // withModal runs the first function to open the box and passes the box it finds to the
        // second, which saves a picture and then closes the box.
        withModal<vizor::CMsgWnd>(
            [&] { vizor::showMessage(&window, QString(), QStringLiteral("message_text_22"), window.dpi(), 1, 1); },
            [&](vizor::CMsgWnd* box) {
                ok &= save(box, out + QStringLiteral("/message_box_%1.png").arg(suffix));
                box->Close(0);
            });
        withModal<vizor::CAboutWnd>([&] { window.openAboutWindow(); },
                                    [&](vizor::CAboutWnd* about) {
                                        ok &= save(about, out + QStringLiteral("/about_%1.png").arg(suffix));
                                        about->Close(0);
                                    });

        window.openSkinWindow(window.FindControl(QStringLiteral("skinbtn")));
        // The skin window is looked up after a short pause, because it is found by shownWindow and
        // not through withModal.
        QTest::qWait(100);
        if (vizor::CSkinFrame* frame = shownWindow<vizor::CSkinFrame>()) {
            // The picture covers the union of both frames, so the skin window is shown together
            // with the main window it belongs to.
            ok &= saveScreen(window.frameGeometry().united(frame->frameGeometry()),
                             out + QStringLiteral("/skin_%1.png").arg(suffix));
            frame->Close(0);
        } else {
            std::cout << "skin window did not open\n";
            ok = false;
        }
    }
    // Returns 1 if any picture failed or the skin window did not open.
    return ok ? 0 : 1;
}
