// Pictures of the mouse's lighting tab, the mouse pad page and the palette dialog in both
// languages, on the simulated mouse and pad, for the README: run under a real X server
// (scripts/screenshots.sh starts one with Xvfb). Usage: lighting_screenshots OUTPUT_DIR
#include <QTest>
#include <QTimer>

#include <iostream>

#include "app/color_select_wnd.h"
#include "app/main_window.h"
#include "app/main_window_devices.h"
#include "ui/button.h"
#include "ui/resource_manager.h"
#include "devices/mouse_device.h"
#include "devices/mousepad_device.h"
#include "tests/screenshot_kit/screenshot_kit.h"
#include "tests/screenshot_kit/tool_start.h"
#include "simulated_suite.h"

using screenshot_kit::save;
using screenshot_kit::shownWindow;

namespace {

// The light preview settles a little longer than fonts and pictures.
constexpr int kPreviewSettleMs = 400;

// The index of the first entry of the given kind, or -1 when none has it.
int entryOf(vizor::DeviceManager& manager, vizor::DeviceKind kind) {
    for (size_t i = 0; i < manager.entryCount(); ++i)
        if (manager.entry(i).device().kind() == kind)
            return static_cast<int>(i);
    return -1;
}

}  // namespace

int main(int argc, char* argv[]) {
    screenshot_kit::ToolStart start(argc, argv, screenshot_kit::ToolStart::Home::own);
    if (!start.ok())
        return 2;
    const QString& out = start.out();
    screenshot_kit::SimulatedSuite suite(start, {vizor::SimModel::mouseCable, vizor::SimModel::mousePad});
    vizor::CMainWnd& window = suite.window;
    vizor::MainWindowDevices& devices = *suite.devices;
    vizor::DeviceManager& manager = devices.manager();
    // Both simulated devices must be shown, and the mouse page built, before the lighting can be
    // edited.
    if (!QTest::qWaitFor([&] { return window.isVisible() && manager.visibleCount() == 2 && devices.mousePage(); },
                         10000)) {
        std::cerr << "the devices were not shown\n";
        return 1;
    }
    // A static cyan mouse and a colourful wave round the pad show the preview on the pictures.
    if (auto* mouse = manager.mouse()) {
        // Set once before the loop, so both languages show the same light.
        mouse->editLight(vizor::LightControl::effect, 3);
        mouse->editLight(vizor::LightControl::palette, 0xFF00D8FF);
        mouse->editLight(vizor::LightControl::brightness, 4);
    }
    bool ok = true;
    const char* suffixes[] = {"zh", "en"};
    for (int language = 0; language < 2; ++language) {
        window.applyLanguage(language);
        const QString suffix = QString::fromLatin1(suffixes[language]);
        // The mouse is selected anew each pass because the pass ends on the pad.
        manager.selectEntry(entryOf(manager, vizor::DeviceKind::mouseWired));
        QTest::qWait(200);
        // The lighting tab is index 3 of the mouse page's options.
        if (auto* tab = dynamic_cast<vui::COptionUI*>(window.FindControl(QStringLiteral("mouse_device_seting_option_3"))))
            tab->Selected(true);
        ok &= save(&window, out + QStringLiteral("/mouse_light_%1.png").arg(suffix), kPreviewSettleMs);

        // Queued now, it runs only once events are processed after the colour option below is
        // clicked; it then waits up to 10 s for the palette window to show, saves it and closes
        // it, and a palette that never opens only prints a line.
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitFor([] { return shownWindow<vizor::CColorSelectWnd>() != nullptr; }, 10000)) {
                std::cout << "the palette did not open\n";
                return;
            }
            vizor::CColorSelectWnd* palette = shownWindow<vizor::CColorSelectWnd>();
            ok &= save(palette, out + QStringLiteral("/palette_%1.png").arg(suffix), kPreviewSettleMs);
            palette->Close(0);
        });
        // The colour option clicked below sits on the first tab, so that tab is selected first.
        if (auto* tab = dynamic_cast<vui::COptionUI*>(window.FindControl(QStringLiteral("mouse_device_seting_option_0"))))
            tab->Selected(true);
        window.GetPaintManager().SendNotify(window.FindControl(QStringLiteral("DPI_color_option_1")),
                                            vui::notify::kClick);

        // The pad picture is taken on its own page with its light set just before.
        manager.selectEntry(entryOf(manager, vizor::DeviceKind::mousePad));
        if (auto* pad = dynamic_cast<vizor::CPellwickMousePadDevice*>(manager.deviceOfType(2))) {
            pad->editLight(vizor::LightControl::effect, 0);
            pad->editLight(vizor::LightControl::multiColour, 1);
            pad->editLight(vizor::LightControl::brightness, 4);
        }
        // The settle time lets the pad's preview take the new effect before the picture.
        ok &= save(&window, out + QStringLiteral("/mousepad_%1.png").arg(suffix), kPreviewSettleMs);
    }
    // Status 2 means a bad start, 1 that a picture failed or the devices were missing.
    return ok ? 0 : 1;
}
