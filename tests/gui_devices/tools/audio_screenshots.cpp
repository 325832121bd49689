// Pictures of the audio page (the keyboard's and the mouse's music effect, what is playing on its
// strip) and of the music window in both languages, on the simulated devices, for the README: run under
// a real X server with a sound server playing (scripts/screenshots.sh starts both).
// Usage: audio_screenshots OUTPUT_DIR
#include <QTest>

#include <iostream>

#include "app/main_window.h"
#include "app/main_window_devices.h"
#include "app/music_window_link.h"
#include "devices/keyboard_device.h"
#include "devices/mouse_device.h"
#include "tests/screenshot_kit/screenshot_kit.h"
#include "tests/screenshot_kit/tool_start.h"
#include "simulated_suite.h"
#include "ui/button.h"
#include "ui/resource_manager.h"

using screenshot_kit::save;

namespace {

constexpr int kMusicEffect = 11;
constexpr int kKeyboardMusicEffect = 29;
constexpr int kLightingTab = 3;
// Long enough for the strip to show a few pictures of what plays.
constexpr int kStripSettleMs = 1200;

}  // namespace

int main(int argc, char* argv[]) {
    screenshot_kit::ToolStart start(argc, argv, screenshot_kit::ToolStart::Home::own);
    if (!start.ok())
        return 2;
    const QString& out = start.out();
    screenshot_kit::SimulatedSuite suite(start, {vizor::SimModel::mouseCable, vizor::SimModel::keyboard});
    vizor::CMainWnd& window = suite.window;
    vizor::MainWindowDevices& devices = *suite.devices;
    vizor::MusicWindowLink music(window, (start.home() + QStringLiteral("/AudioFile.json")).toStdString(),
                                 (start.dataDir() + QStringLiteral("/DefaultData/AudioFile.json")).toStdString());
    vizor::DeviceManager& manager = devices.manager();
    if (!QTest::qWaitFor([&] { return window.isVisible() && manager.visibleCount() == 2 && devices.mousePage(); },
                         10000)) {
        std::cerr << "the devices were not shown\n";
        return 1;
    }
    // The music effect with the lit keys' colour on the page.
    vizor::CPellwickMouseDevice* mouse = manager.mouse();
    mouse->editLight(vizor::LightControl::effect, kMusicEffect);
    mouse->editAudioLight(vizor::AudioLightControl::editsFront, 1);
    mouse->editAudioLight(vizor::AudioLightControl::colour, 0xFF00D8FF);
    vizor::CPellwickKeyboardDevice* keyboard = nullptr;
    for (size_t i = 0; i < manager.entryCount(); ++i)
        if (auto* kb = dynamic_cast<vizor::CPellwickKeyboardDevice*>(&manager.entry(i).device()))
            keyboard = kb;
    if (!keyboard) {
        std::cerr << "no keyboard\n";
        return 1;
    }
    keyboard->editLight(vizor::LightControl::effect, kKeyboardMusicEffect);
    keyboard->editLight(vizor::LightControl::brightness, 4);
    keyboard->editAudioLight(vizor::AudioLightControl::editsFront, 1);
    keyboard->editAudioLight(vizor::AudioLightControl::colour, 0xFFFF5A36);
    const auto select = [&](vizor::CPellwickUSBDevice* device) {
        for (size_t i = 0; i < manager.entryCount(); ++i)
            if (&manager.entry(i).device() == device)
                manager.selectEntry(static_cast<int>(i));
    };

    bool ok = true;
    const char* suffixes[] = {"zh", "en"};
    for (int language = 0; language < 2; ++language) {
        window.applyLanguage(language);
        const QString suffix = QString::fromLatin1(suffixes[language]);
        select(keyboard);
        // The sound server of the script needs a moment before the first blocks come.
        if (!QTest::qWaitFor([&] { return devices.audioCapture().blocksAnalysed() > 0; }, 5000))
            std::cout << "no sound came in: " << devices.audioCapture().feed().lastError() << "\n";
        ok &= save(&window, out + QStringLiteral("/audio_page_%1.png").arg(suffix), kStripSettleMs);

        select(mouse);
        if (auto* tab = dynamic_cast<vui::COptionUI*>(
                window.FindControl(QStringLiteral("mouse_device_seting_option_%1").arg(kLightingTab))))
            tab->Selected(true);
        ok &= save(&window, out + QStringLiteral("/audio_page_mouse_%1.png").arg(suffix), kStripSettleMs);

        vizor::CMusicWnd* w = music.open();
        ok &= save(w, out + QStringLiteral("/music_window_%1.png").arg(suffix));
        w->Close(0);
        QTest::qWait(100);
    }
    return ok ? 0 : 1;
}
