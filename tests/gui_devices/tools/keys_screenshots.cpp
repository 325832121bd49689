// Pictures of the mouse page's button panel, the macro editor while it records and the recoil
// editor in both languages, on the simulated mouse, for the README: run under a real X server
// (scripts/screenshots.sh starts one with Xvfb). Usage: keys_screenshots OUTPUT_DIR
#include <QTest>

#include <iostream>

#include "app/main_window.h"
#include "app/main_window_devices.h"
#include "app/pages/macro_capture.h"
#include "app/pages/macro_control_ui.h"
#include "app/pages/mouse_page.h"
#include "devices/mouse_device.h"
#include "ui/button.h"
#include "ui/combo.h"
#include "ui/resource_manager.h"
#include "tests/screenshot_kit/screenshot_kit.h"
#include "tests/screenshot_kit/tool_start.h"
#include "simulated_suite.h"

namespace {

// The macro list and the recoil curve settle a little longer than fonts and pictures.
constexpr int kPanelSettleMs = 400;

// Every picture of this tool waits the same longer settle time.
bool save(QWidget* widget, const QString& file) { return screenshot_kit::save(widget, file, kPanelSettleMs); }

// Keys typed into the picture's recording without a keyboard.
class ScriptedCapture : public vizor::MacroCapture {
public:
    // Keeps only the key sink and always reports success, so the editor starts recording with no
    // real keyboard; type must not be called before this.
    bool start(KeySink keys, ButtonSink) override {
        keys_ = std::move(keys);
        return true;
    }
    void stop() override {}
    // Hands one key straight to the editor's sink with the given time in ms, as a real capture
    // would.
    void type(uint16_t scan, bool down, int64_t ms) { keys_(vizor::CapturedKey{scan, false, down, ms}); }

private:
    KeySink keys_;
};

}  // namespace

int main(int argc, char* argv[]) {
    screenshot_kit::ToolStart start(argc, argv, screenshot_kit::ToolStart::Home::own);
    if (!start.ok())
        return 2;
    const QString& out = start.out();
    screenshot_kit::SimulatedSuite suite(start, {vizor::SimModel::mouseCable});
    vizor::CMainWnd& window = suite.window;
    vizor::MainWindowDevices& devices = *suite.devices;
    // Both the window and the mouse page must exist before anything is clicked; 10 s covers a slow
    // start.
    if (!QTest::qWaitFor([&] { return window.isVisible() && devices.mousePage(); }, 10000)) {
        std::cerr << "the mouse was not shown\n";
        return 1;
    }
    vizor::MousePage& page = *devices.mousePage();
    // No message boxes and dialogs that answer at once, so nothing modal stops the tool while it
    // clicks.
    page.setMessageSink([](const QString&) {});
    page.setDialogs([](const char*) { return true; }, [](bool, const QString&) { return QString(); });
    // Sends the named control a notification as if the user had acted on it.
    auto raise = [&](const char* name, const QString& type, std::intptr_t wParam = 0) {
        window.GetPaintManager().SendNotify(window.FindControl(QString::fromLatin1(name)), type, wParam, 0);
    };
    auto tab = [&](int index) {
        if (auto* option = dynamic_cast<vui::COptionUI*>(window.FindControl(QStringLiteral("mouse_device_seting_option_%1").arg(index))))
            option->Selected(true);
    };
    // Two macros, one of them on a button.
    raise("macro_btn_name_add", vui::notify::kClick);
    page.menuCommand(QStringLiteral("left_click"));
    raise("macro_btn_name_add", vui::notify::kClick);

    bool ok = true;
    const char* suffixes[] = {"zh", "en"};
    for (int language = 0; language < 2; ++language) {
        window.applyLanguage(language);
        const QString suffix = QString::fromLatin1(suffixes[language]);
        // Gives the page a moment to lay itself out again in the new language.
        QTest::qWait(200);

        raise("key_2", vui::notify::kClick);
        // The combo is set and the page is then sent the item-select notification with the same
        // index.
        if (auto* functions = dynamic_cast<vui::CComboUI*>(window.FindControl(QStringLiteral("keyset_function_combo")))) {
            functions->SelectItem(9, false, false);
            raise("keyset_function_combo", vui::notify::kItemSelect, 9);
        }
        if (auto* macros = dynamic_cast<vui::CComboUI*>(window.FindControl(QStringLiteral("keyset_macro_combo")))) {
            macros->SelectItem(0, false, false);
            raise("keyset_macro_combo", vui::notify::kItemSelect, 0);
        }
        raise("profile_fun_spread_btn", vui::notify::kClick);
        ok &= save(&window, out + QStringLiteral("/mouse_keys_%1.png").arg(suffix));
        // Folded back, so the next language starts from the same state.
        raise("profile_fun_spread_btn", vui::notify::kClick);

        tab(5);
        auto capture = std::make_unique<ScriptedCapture>();
        ScriptedCapture* keys = capture.get();
        // The raw pointer is kept before ownership moves into the editor, so keys can still be
        // typed.
        page.macroEditor()->setCapture(std::move(capture));
        raise("macro_btn_starredio", vui::notify::kClick);
        // The times run from 0 to 470 ms, so the recorded list shows delays between the keys.
        keys->type(0x2A, true, 0);
        keys->type(0x1E, true, 120);
        keys->type(0x1E, false, 190);
        keys->type(0x2A, false, 260);
        keys->type(0x30, true, 400);
        // Taken while the last key is still down, so the picture shows a recording in progress.
        ok &= save(&window, out + QStringLiteral("/mouse_macro_recording_%1.png").arg(suffix));
        keys->type(0x30, false, 470);
        raise("macro_btn_stopredio", vui::notify::kClick);

        tab(6);
        raise("shoot_gun_op_1", vui::notify::kSelectChanged, 1);
        raise("bullet_op_4", vui::notify::kSelectChanged, 1);
        ok &= save(&window, out + QStringLiteral("/mouse_recoil_%1.png").arg(suffix));
        // Back to the first tab, where the next language's pass begins.
        tab(0);
    }
    // Status 2 means a bad start, 1 that a picture failed or the devices were missing.
    return ok ? 0 : 1;
}
