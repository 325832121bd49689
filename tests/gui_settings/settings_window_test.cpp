// The settings window offscreen, driven by control name: the real main window with its instance
// socket, the stand-in update service over HTTPS with a throw-away CA, packages handed to a fake
// desktop, and a fake updater process sending the four progress kinds as settings-relay frames.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <memory>

#include "app/main_window.h"
#include "app/settings_window.h"
#include "app/settings_window_launcher.h"
#include "app/single_instance.h"
#include "ui/button.h"
#include "ui/list.h"
#include "ui/resource_manager.h"
#include "controls/register_controls.h"
#include "controls/update_info_list_item.h"
#include "https_server.h"
#include "source_data_dir.h"

namespace vizor {
namespace {

constexpr int kBoundMs = 15000;

const UpdateTarget kMouse{1, 1, 0x0102, "QUELT", "RT40M21B", "MS", "MS", "", "mouse"};
const UpdateTarget kApp{0, 1, 105, "QUELT", "ALL", "Q77", "AP", "V0101", ""};

Json::Value reply(const std::string& version, const std::string& name, const std::string& path,
                  const std::string& versionName = "") {
    Json::Value entry;
    entry["body"]["version"] = version;
    entry["body"]["name"] = name;
    entry["body"]["path"] = path;
    entry["body"]["version_name"] = versionName;
    return entry;
}

class SettingsWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        const std::string folder = home_.path().toStdString() + "/";
        if (!test::makeCertificates(folder)) GTEST_SKIP() << "openssl missing";
        server_ = std::make_unique<test::HttpsServer>(folder);
        if (server_->port() == 0) GTEST_SKIP() << "python3 missing or the server did not start";
        ::setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
        ::setenv("XDG_CACHE_HOME", (folder + "cache").c_str(), 1);
        ::setenv("VIZOR_UPDATE_URL", (server_->base() + "api/").c_str(), 1);
        ::setenv("VIZOR_UPDATE_CA", (folder + "ca.pem").c_str(), 1);
        CSetWnd::forgetLastCheck();

        static bool registered = false;
        if (!registered) vui::RegisterCustomControls();
        registered = true;
        vui::CResourceManager& resources = vui::CResourceManager::Instance();
        resources.SetResourcePath(QStringLiteral(VIZOR_SOURCE_DATA_DIR "/skin"));
        ASSERT_TRUE(resources.LoadResource(QStringLiteral("res.xml")));

        socket_ = home_.path() + QStringLiteral("/run/instance.sock");
        QDir().mkpath(home_.path() + QStringLiteral("/run"));
        QFile::setPermissions(home_.path() + QStringLiteral("/run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        instance_ = std::make_unique<SingleInstance>(socket_);
        ASSERT_EQ(instance_->claim(), SingleInstance::Role::first);
        const std::filesystem::path settings = (home_.path() + QStringLiteral("/settings.json")).toStdString();
        window_ = std::make_unique<CMainWnd>(MainWindowConfig{QStringLiteral(VIZOR_SOURCE_DATA_DIR), settings, instance_.get()});
        window_->Create(nullptr, QStringLiteral("VELDO Vizor Udaru"));
        ASSERT_TRUE(QTest::qWaitFor([this] { return window_->languageIndex() >= 0; }, kBoundMs));
        launcher_ = std::make_unique<SettingsWindowLauncher>(*window_, [] { return std::vector<UpdateTarget>{kMouse, kApp}; });
        launcher_->setHandOver([this](const std::string& file, const std::atomic<bool>&) {
            handedOver_.fetch_add(1);
            lastFile_ = file;
            return true;
        });
    }
    void TearDown() override {
        launcher_.reset();
        window_.reset();
        instance_.reset();
        server_.reset();
    }

    CSetWnd* openFromMainWindow() {
        window_->SendMessage(appmsg::kOpenSettings);
        return launcher_->window();
    }
    void click(CSetWnd& w, const QString& name) {
        vui::CControlUI* control = w.FindControl(name);
        ASSERT_NE(control, nullptr) << name.toStdString();
        ASSERT_TRUE(control->isVisible() && control->isEnabled()) << name.toStdString();
        QTest::mouseClick(control, Qt::LeftButton, {}, control->rect().center());
    }
    void relay(const QStringList& frames) {
        EXPECT_EQ(QProcess::execute(QStringLiteral(VIZOR_FAKE_UPDATER), QStringList{socket_} + frames), 0);
    }
    // Chooses the rows' packages (on page 1) and starts their downloads.
    void downloadChosenRows(CSetWnd& w) {
        click(w, QStringLiteral("update_fw_and_ap"));
        click(w, QStringLiteral("update_OK_btn"));
    }

    QTemporaryDir home_;
    QString socket_;
    std::unique_ptr<test::HttpsServer> server_;
    std::unique_ptr<SingleInstance> instance_;
    std::unique_ptr<CMainWnd> window_;
    std::unique_ptr<SettingsWindowLauncher> launcher_;
    std::atomic<int> handedOver_{0};
    std::string lastFile_;
};

TEST_F(SettingsWindowTest, ChecksDownloadsHandsOverAndFollowsTheUpdater) {
    Json::Value table;
    table["QUELT_1_RT40M21B_MS_1"] = reply("0103", "../MS.bin", server_->base() + "files/full");
    server_->replies(table);

    CSetWnd* w = openFromMainWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(window_->hooks().openSettingsWindow(), w);  // the same window while it is open
    ASSERT_EQ(w->rowCount(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->windowState() == kCheckHasUpdates; }, kBoundMs));
    vui::CUpdateInfoListItemUI* ms = w->row(0);
    vui::CUpdateInfoListItemUI* ap = w->row(1);
    EXPECT_EQ(ms->TargetName(), QStringLiteral("MS"));
    EXPECT_EQ(ms->CurrentVersion(), QStringLiteral("V0102"));
    EXPECT_EQ(ms->NewVersion(), QStringLiteral("V0103"));
    EXPECT_EQ(ms->Status(), 1);
    EXPECT_TRUE(ms->IsChecked());
    EXPECT_EQ(ap->Status(), kRowDone);  // the service had nothing for it
    EXPECT_EQ(ap->CurrentVersion(), QStringLiteral("V105V0101"));

    // Unticking the only chosen row hides the update button; ticking it shows it again.
    QTest::mouseClick(ms->FindControlByName(QStringLiteral("check_name_select")), Qt::LeftButton);
    EXPECT_FALSE(w->FindControl(QStringLiteral("update_fw_and_ap"))->isVisible());
    QTest::mouseClick(ms->FindControlByName(QStringLiteral("check_name_select")), Qt::LeftButton);
    ASSERT_TRUE(w->FindControl(QStringLiteral("update_fw_and_ap"))->isVisible());

    downloadChosenRows(*w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver_.load() == 1 && ms->Status() == kRowDone; }, kBoundMs));
    EXPECT_EQ(lastFile_, std::getenv("XDG_CACHE_HOME") + std::string("/VELDO Vizor Udaru/UpdateData/MS.bin"));
    // Handed over is not installed: the row and the window say where the package went.
    EXPECT_EQ(ms->FindControlByName(QStringLiteral("update_status_text"))->GetText(),
              vui::CResourceManager::Instance().GetText(QStringLiteral("HandOverText")));
    EXPECT_EQ(w->FindControl(QStringLiteral("Update_Status_text"))->GetText(),
              vui::CResourceManager::Instance().GetText(QStringLiteral("HandOverDoneText")));

    // The updater's progress: the row installs again; closing is refused meanwhile.
    relay({QStringLiteral("4:40")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return ms->Status() == kRowInstalling; }, kBoundMs));
    EXPECT_EQ(ms->Progress(), 40);
    EXPECT_TRUE(w->isVisible());
    relay({QStringLiteral("2:0")});  // the updater is running: nothing changes
    QTest::qWait(200);
    EXPECT_EQ(ms->Status(), kRowInstalling);
    QPointer<CSetWnd> guard(w);
    relay({QStringLiteral("1:0")});  // finished: the new version is the current one, the window closes
    ASSERT_TRUE(QTest::qWaitFor([&] { return !guard || !guard->isVisible(); }, kBoundMs));
    // State 4 cleared the update mark (3094); the settings button keeps its own picture.
    auto* setbtn = dynamic_cast<vui::CButtonUI*>(window_->FindControl(QStringLiteral("setbtn")));
    ASSERT_NE(setbtn, nullptr);
    EXPECT_FALSE(setbtn->GetNormalImage().isEmpty());

    // A second opening within the period reuses the check; the updater fails this time.
    CSetWnd* again = openFromMainWindow();
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->windowState() == kCheckHasUpdates; }, kBoundMs));
    EXPECT_EQ(again->row(0)->Status(), 1);
    downloadChosenRows(*again);
    ASSERT_TRUE(QTest::qWaitFor([&] { return handedOver_.load() == 2 && again->row(0)->Status() == kRowDone; }, kBoundMs));
    relay({QStringLiteral("4:10")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return again->row(0)->Status() == kRowInstalling; }, kBoundMs));
    QPointer<CSetWnd> guard2(again);
    relay({QStringLiteral("3:0")});
    ASSERT_TRUE(QTest::qWaitFor([&] { return !guard2 || !guard2->isVisible(); }, kBoundMs));
}

TEST_F(SettingsWindowTest, ClosingIsRefusedWhileARowDownloads) {
    Json::Value table;
    table["QUELT_1_RT40M21B_MS_1"] = reply("0103", "MS.bin", server_->base() + "files/stall");
    table["QUELT_0_ALL_Q77_1"] = reply("106", "AP", server_->base() + "files/full", "1.0.6");
    server_->replies(table);
    CSetWnd* w = openFromMainWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->windowState() == kCheckHasUpdates; }, kBoundMs));
    EXPECT_EQ(w->row(1)->NewVersion(), QStringLiteral("1.0.6"));
    // Only the mouse row: untick the application.
    QTest::mouseClick(w->row(1)->FindControlByName(QStringLiteral("check_name_select")), Qt::LeftButton);
    downloadChosenRows(*w);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->row(0)->Status() == kRowDownloading; }, kBoundMs));
    EXPECT_EQ(w->windowState(), kCheckUpdating);
    EXPECT_FALSE(w->row(1)->IsSelectable());

    click(*w, QStringLiteral("closebtn"));
    QTest::qWait(100);
    EXPECT_TRUE(w->isVisible());
    window_->closeChildWindows();  // hiding the main window asks too
    QTest::qWait(100);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(launcher_->window(), w);
    // Tearing down stops the stalled download (the workers are cancelled, not waited out).
}

TEST_F(SettingsWindowTest, UnreachableServiceAndLanguageSwitch) {
    ::setenv("VIZOR_UPDATE_CA", "/nonexistent.pem", 1);  // the server's certificate is not trusted
    CSetWnd* w = openFromMainWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->windowState() == kCheckUnreachable; }, kBoundMs));
    const QString before = w->FindControl(QStringLiteral("Update_Status_text"))->GetText();
    EXPECT_FALSE(before.isEmpty());
    const int other = window_->languageIndex() == 0 ? 1 : 0;
    window_->applyLanguage(other);
    EXPECT_NE(w->FindControl(QStringLiteral("Update_Status_text"))->GetText(), before);
    // A row the service never answered for is "not available" (in the new language), never "up to date".
    EXPECT_EQ(w->row(0)->FindControlByName(QStringLiteral("update_status_text"))->GetText(),
              vui::CResourceManager::Instance().GetText(QStringLiteral("LessUpdateText")));
    click(*w, QStringLiteral("closebtn"));
    EXPECT_TRUE(QTest::qWaitFor([&] { return launcher_->window() == nullptr; }, kBoundMs));
}

}  // namespace
}  // namespace vizor
