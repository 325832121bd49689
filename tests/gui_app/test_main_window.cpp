/*
 * Tests the main window through the shared shell fixture. A recording page stands in for a device
 * page and logs every call the window makes on it, so each test can check what reached the page,
 * in which order and how often. The tests cover notification routing to the selected page, the
 * shell and tray buttons, messages from a second start or another program, language and skin
 * switching, DPI fitting, and stopping the worker threads on exit. Window state such as
 * visibility, light control and the saved language is checked straight after each action, or
 * polled where the window acts later from its event loop.
 */
#include <QApplication>
#include <QFile>

#include <atomic>
#include <chrono>

#include "ui/menu_wnd.h"

#include "ui/container.h"
#include "ui/progress.h"
#include "app/ui_scale.h"
#include "shell_fixture.h"

namespace vizor {
namespace {

// Records what the main window hands the page.
class RecordingPage : public DevicePage {
public:
    // One record per routed notification: the area it was routed to, the notify type and sender
    // name, and the index taken from the name.
    struct Call {
        RouteArea area;
        QString type;
        QString name;
        int index;
    };
    // Reports a fixed kind and has no control of its own, so only the routing and the marks below
    // are exercised.
    DeviceKind deviceKind() const override { return DeviceKind::mouseWired; }
    vui::CControlUI* pageControl() override { return nullptr; }
    void handleNotification(const RoutedNotification& routed) override {
        calls.push_back({routed.area, routed.notify.sType, routed.notify.sSenderName, routed.index});
    }
    // Each mark is appended rather than stored, so the tests can check both the order and the
    // number of calls.
    void setApplicationActive(bool active) override { activeMarks.push_back(active); }
    void setLightControl(bool enabled) override { lightMarks.push_back(enabled); }
    void setHiddenMark(bool hidden) override { hiddenMarks.push_back(hidden); }
    void showGameLight(int effect) override { gameEffects.push_back(effect); }

    std::vector<Call> calls;
    std::vector<bool> activeMarks, lightMarks, hiddenMarks;
    std::vector<int> gameEffects;
};

class MainWindowTest : public ShellFixture {
protected:
    // Builds a notification by hand and passes it straight to Notify, so no real control is
    // needed; the sender stays null unless a test supplies one.
    void send(const QString& type, const QString& name, vui::CControlUI* sender = nullptr) {
        vui::TNotifyUI msg;
        msg.sType = type;
        msg.sSenderName = name;
        msg.pSender = sender;
        window_->Notify(msg);
    }
};

TEST_F(MainWindowTest, RoutedNamesReachTheSelectedPage) {
    CMainWnd& window = createWindow();
    RecordingPage page;
    window.addPage(&page);

    // Before any page is selected, routed names are dropped.
    send(QStringLiteral("valuechanged"), QStringLiteral("DPI_slider_2"));  // no page selected yet: nothing
    EXPECT_TRUE(page.calls.empty());
    window.selectPage(&page);

    struct Case {
        const char* type;
        const char* name;
        RouteArea area;
        int index;
    };
    // The index is the number at the end of the name, such as 10 for key_10, and -1 where the name
    // carries none.
    const Case cases[] = {
        {"valuechanged", "DPI_slider_2", RouteArea::mouse, 2},
        {"movevaluechanged", "DPI_slider_5", RouteArea::mouse, 5},
        {"killfocus", "DPI_edit_1", RouteArea::mouse, 1},
        {"selectchanged", "polling_rate_option_3", RouteArea::mouse, 3},
        {"selectchanged", "KEY_OP_TAB", RouteArea::functionTab, -1},
        {"click", "key_10", RouteArea::keyAssignment, 10},
        {"click", "macro_btn_starredio", RouteArea::macroRecorder, -1},
        {"click", "device_add_btn", RouteArea::profileCommands, -1},
        {"itemselect", "light_combo_modeSelect", RouteArea::lighting, -1},
        {"itemselect", "custom_eq_name_combo", RouteArea::headset, -1},
        {"colorchanged", "deng_audioColor_Pallet", RouteArea::audioLight, -1},
        {"killfocus", "bullet_x_eidt", RouteArea::recoil, -1},
        {"click_select_end", "mouse_device_key_light", RouteArea::lightSelection, -1},
    };
    for (const Case& c : cases) {
        send(QString::fromUtf8(c.type), QString::fromUtf8(c.name));
    }
    // Names in no table, recognised ones without effect, and the device list's own names.
    send(QStringLiteral("click"), QStringLiteral("no_such_button"));
    send(QStringLiteral("click"), QStringLiteral("gamemodebtn"));
    send(QStringLiteral("click_select_end"), QStringLiteral("device_key_light"));
    send(QStringLiteral("selectchanged"), QStringLiteral("device_select"));

    // A fatal check, because the loop below indexes calls by the positions in cases.
    ASSERT_EQ(page.calls.size(), std::size(cases));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(page.calls[i].area, cases[i].area);
        EXPECT_EQ(page.calls[i].index, cases[i].index);
        EXPECT_EQ(page.calls[i].name, QString::fromUtf8(cases[i].name));
    }
    // Removing the selected page also clears the selection.
    window.removePage(&page);
    EXPECT_EQ(window.selectedPage(), nullptr);
}

TEST_F(MainWindowTest, ShellButtonsActOnTheWindow) {
    CMainWnd& window = createWindow();
    RecordingPage page;
    window.addPage(&page);
    // The window is shown later from its event loop, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));  // timer 1011
    // Joining and the first show both mark the page shown.
    EXPECT_EQ(page.hiddenMarks, (std::vector<bool>{false, false}));
    page.hiddenMarks.clear();

    // Light control: two toggles end where they started, and each reaches the page.
    ASSERT_TRUE(window.lightControlEnabled());
    send(QStringLiteral("click"), QStringLiteral("control_light_status"));
    EXPECT_FALSE(window.lightControlEnabled());
    vui::CControlUI* status = window.FindControl(QStringLiteral("control_light_status"));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetText(), QStringLiteral("不控制灯光"));
    send(QStringLiteral("click"), QStringLiteral("control_light_status"));
    EXPECT_TRUE(window.lightControlEnabled());
    // The leading true comes from the page joining, followed by one mark for each of the two
    // toggles.
    EXPECT_EQ(page.lightMarks, (std::vector<bool>{true, false, true}));

    // The audio colour sliders label themselves.
    auto* slider = new vui::CSliderUI();
    slider->SetName(QStringLiteral("G_light_slider"));
    slider->SetMaxValue(255);
    slider->SetValue(120);
    auto* label = new vui::CLabelUI();
    label->SetName(QStringLiteral("G_light_label"));
    auto* root = dynamic_cast<vui::CContainerUI*>(window.GetPaintManager().GetRoot());
    ASSERT_NE(root, nullptr);
    root->Add(slider);
    root->Add(label);
    send(QStringLiteral("valuechanged"), QStringLiteral("G_light_slider"), slider);
    EXPECT_EQ(label->GetText(), QStringLiteral("G 120"));

    // The notice's button hides it.
    vui::CControlUI* notice = window.FindControl(QStringLiteral("No_device_Link"));
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(notice->IsVisible());
    send(QStringLiteral("click"), QStringLiteral("nodevice_ok_btn"));
    EXPECT_FALSE(notice->IsVisible());

    // The close button only hides to the tray; the tray's left click shows the window again
    // together with the no-device notice.
    send(QStringLiteral("click"), QStringLiteral("closebtn"));
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(page.hiddenMarks, std::vector<bool>{true});
    window.SendMessage(vui::uimsg::kTrayCallback, 0, vui::uimsg::kLButtonUp);
    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(notice->IsVisible());
    EXPECT_EQ(page.hiddenMarks, (std::vector<bool>{true, false}));
    window.SendMessage(vui::uimsg::kTrayCallback, 0, vui::uimsg::kLButtonUp);
    EXPECT_FALSE(window.isVisible());
}

// These buttons stay in the layout so lookups by name keep working, but they are not shown.
TEST_F(MainWindowTest, TitleButtonsWithoutBehaviourAreHiddenButFound) {
    CMainWnd& window = createWindow();
    for (const char* name : {"gamemodebtn", "cloudbtn", "smarteyesbtn"}) {
        vui::CControlUI* button = window.FindControl(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        EXPECT_FALSE(button->IsVisible()) << name;
    }
    EXPECT_TRUE(window.FindControl(QStringLiteral("skinbtn"))->IsVisible());
}

// Without a tray a hidden window could not be brought back, so both a hidden start and the close
// button minimise it instead, and the page is marked hidden while it is minimised.
TEST_F(MainWindowTest, WithoutATrayClosingAndAHiddenStartMinimise) {
    // A desktop without a tray could never bring a hidden window back.
    trayAvailable_ = false;
    CMainWnd& window = createWindow(true, true);
    RecordingPage page;
    window.addPage(&page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && window.isMinimized(); }, 10000))
        << "a hidden start without a tray leaves the window in the task bar";
    window.showNormal();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window.isMinimized(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page.hiddenMarks.empty() && !page.hiddenMarks.back(); }, 5000))
        << "shown again: the page's previews run";
    send(QStringLiteral("click"), QStringLiteral("closebtn"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && window.isMinimized(); }, 5000));
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page.hiddenMarks.empty() && page.hiddenMarks.back(); }, 5000))
        << "minimised: nothing is seen, so nothing is previewed";
}

TEST_F(MainWindowTest, SecondStartMarksPagesActiveAndShowsTheWindow) {
    CMainWnd& window = createWindow();
    RecordingPage page;
    window.addPage(&page);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
    window.hideToTray();
    page.activeMarks.clear();

    // lParam 1 marks the page active and brings the window back, while lParam 0 below does
    // neither.
    window.onInstanceMessage({InstanceMessageKind::instance, 0, 1, {}});
    EXPECT_EQ(page.activeMarks, std::vector<bool>{true});
    EXPECT_TRUE(QTest::qWaitFor([&] { return window.isVisible() && !window.isMinimized(); }, 5000))
        << "a second start brings the window back from the tray";
    // The device manager's own notice (lParam 0) does not.
    window.hideToTray();
    window.onInstanceMessage({InstanceMessageKind::instance, 0, 0, {}});
    QTest::qWait(50);
    EXPECT_FALSE(window.isVisible());

    // Light control requests: only wParam 1 with lParam 0 or 1 count.
    window.onInstanceMessage({InstanceMessageKind::lightControlRequest, 1, 0, {}});
    EXPECT_FALSE(window.lightControlEnabled());
    window.onInstanceMessage({InstanceMessageKind::lightControlRequest, 1, 7, {}});
    window.onInstanceMessage({InstanceMessageKind::lightControlRequest, 0, 1, {}});
    EXPECT_FALSE(window.lightControlEnabled());
    window.onInstanceMessage({InstanceMessageKind::lightControlRequest, 1, 1, {}});
    EXPECT_TRUE(window.lightControlEnabled());

    // Game events show their effect on the selected page, for wParam 0..2 only.
    window.selectPage(&page);
    // wParam 1 is in range, so effect 4 is shown; wParam 3 is out of range and is ignored.
    window.onInstanceMessage({InstanceMessageKind::gameKill, 1, 4, {}});
    window.onInstanceMessage({InstanceMessageKind::gameStart, 3, 5, {}});
    EXPECT_EQ(page.gameEffects, std::vector<int>{4});
}

// createWindow(true) writes the settings key without a value; 520 is not in the shipped list, so
// index 0 and its font are used.
TEST_F(MainWindowTest, ApplyLanguageSwitchesTextsFontsAndSavesTheChoice) {
    CMainWnd& window = createWindow(true);
    ASSERT_GE(window.languages().size(), 2u);
    vui::CControlUI* title = window.FindControl(QStringLiteral("no_device_title"));
    ASSERT_NE(title, nullptr);
    // The key exists without a value: id 520 is no language of ours, so the first one is used.
    EXPECT_EQ(window.languageIndex(), 0);
    EXPECT_EQ(title->GetText(), QStringLiteral("未检测到设备"));
    EXPECT_EQ(window.GetPaintManager().GetDefaultFont().family(), QStringLiteral("汉仪菱心体简"));
    EXPECT_EQ(window.GetPaintManager().GetFont(3).pixelSize(), 30);

    window.applyLanguage(1);
    EXPECT_EQ(title->GetText(), QStringLiteral("No device connected"));
    EXPECT_EQ(window.GetPaintManager().GetDefaultFont().family(), QStringLiteral("Verdana Unicode MS"));
    // A fresh LanguageSettings reads the file from disk, which shows the choice was actually
    // written and not only kept in memory.
    EXPECT_EQ(LanguageSettings(settingsFile_).savedLanguageId(), window.languages()[1].id);

    window.applyLanguage(0);
    EXPECT_EQ(title->GetText(), QStringLiteral("未检测到设备"));
    EXPECT_EQ(window.GetPaintManager().GetDefaultFont().family(), QStringLiteral("汉仪菱心体简"));
}

// With no settings file, switching language writes nothing, just as saveLanguageId does.
TEST_F(MainWindowTest, WithoutTheSettingsKeyNothingIsPersisted) {
    CMainWnd& window = createWindow(false);
    EXPECT_EQ(window.languageIndex(), 0);
    window.applyLanguage(1);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(settingsFile_.string())));
}

// The expected DPI is computed from the same screen, and the width scales with it; at 144 the
// window is 1.5 times kMainWindowWidth.
TEST_F(MainWindowTest, FitWindowChoosesTheDpiOfTheMonitor) {
    CMainWnd& window = createWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
    const QRect monitor = window.screen()->geometry();
    window.fitWindow();
    EXPECT_EQ(window.dpi(), dpiForMonitor(monitor.width(), monitor.height()));
    EXPECT_EQ(window.GetDPI(), window.dpi());
    EXPECT_EQ(window.width(), kMainWindowWidth * window.dpi() / 96);
    EXPECT_TRUE(window.isVisible());  // visibility is kept
}

// The worker waits in ten-second steps until it is told to stop; ended is read right after
// SendMessage, so the exit command must both signal the stop and wait for the thread before it
// returns.
TEST_F(MainWindowTest, TrayExitStopsEveryWorkerAndClosesTheWindow) {
    CMainWnd& window = createWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.isVisible(); }, 10000));
    std::atomic<bool> ended{false};
    ASSERT_TRUE(window.workers().start(WorkerTable::kSynchronisedLightSlot, [&](const StopEvent& stop) {
        while (!stop.waitFor(std::chrono::seconds(10))) {
        }
        ended = true;
    }));
    // The command is passed by address in the message parameter, and it stays alive because
    // SendMessage runs synchronously.
    vui::MenuCmd exit;
    exit.name = QStringLiteral("exit");
    window.SendMessage(vui::uimsg::kMenuCommand, reinterpret_cast<std::intptr_t>(&exit));
    EXPECT_TRUE(ended.load());
    EXPECT_FALSE(window.workers().hasThread(WorkerTable::kSynchronisedLightSlot));
    EXPECT_FALSE(window.isVisible());
    // The window asked the application to quit; the other tests go on in this process.
    QCoreApplication::removePostedEvents(qApp, QEvent::Quit);
}

// An image clears the colour to zero alpha, and a colour clears the image, so only the latest
// choice shows.
TEST_F(MainWindowTest, SkinChoicesReplaceEachOther) {
    CMainWnd& window = createWindow();
    vui::CControlUI* root = window.FindControl(QStringLiteral("root"));
    ASSERT_NE(root, nullptr);
    window.applySkinChange({false, 0, QStringLiteral("shell/skin/bg_ember.svg")});
    EXPECT_EQ(root->GetBkImage(), QStringLiteral("shell/skin/bg_ember.svg"));
    window.applySkinChange({true, 0xFF0E1626u, QString()});
    EXPECT_TRUE(root->GetBkImage().isEmpty());
    EXPECT_EQ(root->GetBkColor(), QColor(0x0E, 0x16, 0x26));
    window.applySkinChange({false, 0, QStringLiteral("common/background.png")});
    EXPECT_EQ(root->GetBkImage(), QStringLiteral("common/background.png"));
    EXPECT_EQ(root->GetBkColor().alpha(), 0);
}

// The menu opens later from the event loop, so top-level widgets are scanned until a visible menu
// appears; it is destroyed at the end so no open menu lingers into later tests.
TEST_F(MainWindowTest, TrayRightClickOpensTheMenu) {
    CMainWnd& window = createWindow();
    window.SendMessage(vui::uimsg::kTrayCallback, 0, vui::uimsg::kRButtonUp);
    auto openMenu = [] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* menu = dynamic_cast<vui::CMenuWnd*>(widget); menu && menu->isVisible()) {
                return menu;
            }
        }
        return static_cast<vui::CMenuWnd*>(nullptr);
    };
    ASSERT_TRUE(QTest::qWaitFor([&] { return openMenu() != nullptr; }, 10000));  // timer 1032
    vui::CMenuWnd* menu = openMenu();
    for (const char* item : {"exit", "about_menu", "setwnd_menu"}) {
        EXPECT_NE(menu->FindControl(QString::fromLatin1(item)), nullptr) << item;
    }
    menu->DestroyMenu();
}

}  // namespace
}  // namespace vizor
