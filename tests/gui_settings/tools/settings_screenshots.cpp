// Pictures of the settings window with its update rows, for the README: run under a real X
// server (scripts/screenshots.sh starts one with Xvfb). The rows come from the stand-in update
// service of the tests, over HTTPS with a throw-away CA. Usage: settings_screenshots OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>
#include <iostream>

#include "app/main_window.h"
#include "app/private_fonts.h"
#include "app/settings_window.h"
#include "app/settings_window_launcher.h"
#include "ui/resource_manager.h"
#include "controls/register_controls.h"
#include "devices/update_targets.h"
#include "https_server.h"
#include "source_data_dir.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    if (argc < 2) {
        std::cerr << "usage: settings_screenshots OUTPUT_DIR\n";
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(out);
    QTemporaryDir home;
    const std::string folder = home.path().toStdString() + "/";
    if (!vizor::test::makeCertificates(folder)) {
        std::cerr << "openssl failed\n";
        return 1;
    }
    vizor::test::HttpsServer server(folder);
    if (server.port() == 0) {
        std::cerr << "the stand-in service did not start\n";
        return 1;
    }
    // The mouse key gets a version, a file name and a download path, so its row offers an update;
    // the second key gets a version only.
    Json::Value table;
    table["QUELT_1_RT40M21B_MS_1"]["body"]["version"] = "0108";
    table["QUELT_1_RT40M21B_MS_1"]["body"]["name"] = "MS.bin";
    table["QUELT_1_RT40M21B_MS_1"]["body"]["path"] = server.base() + "files/full";
    table["QUELT_2_RT40M08B_1_Q77_1"]["body"]["version"] = "0103";
    server.replies(table);
    ::setenv("XDG_DATA_HOME", (folder + "data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (folder + "cache").c_str(), 1);
    ::setenv("VIZOR_UPDATE_URL", (server.base() + "api/").c_str(), 1);
    ::setenv("VIZOR_UPDATE_CA", (folder + "ca.pem").c_str(), 1);

    const QString dataDir = QStringLiteral(VIZOR_SOURCE_DATA_DIR);
    vizor::PrivateFonts fonts(dataDir);
    vui::CResourceManager& resources = vui::CResourceManager::Instance();
    resources.SetResourcePath(dataDir + QStringLiteral("/skin"));
    resources.LoadResource(QStringLiteral("res.xml"));
    vui::RegisterCustomControls();

    // A null single-instance pointer: no instance socket is claimed here.
    vizor::CMainWnd window({dataDir, (home.path() + QStringLiteral("/settings.json")).toStdString(), nullptr});
    window.Create(nullptr, QStringLiteral("VELDO Vizor Udaru"));
    // Waits up to 10 s for the main window to show, otherwise exits 1.
    if (!QTest::qWaitFor([&] { return window.isVisible(); }, 10000)) return 1;
    // The simulated mouse (firmware 1.7) and mouse pad (1.3) are connected.
    vizor::SettingsWindowLauncher launcher(window, [] {
        // The targets come from two simulated devices with their firmware words 0x0107 and 0x0103.
        return vizor::updateTargetsFor({{vizor::DeviceKind::mouseWired, 0x0107}, {vizor::DeviceKind::mousePad, 0x0103}});
    });
    bool ok = true;
    const char* suffixes[] = {"zh", "en"};
    // Index 0 pairs with the suffix "zh" and index 1 with "en". The language is applied before the
    // window opens.
    for (int language = 0; language < 2; ++language) {
        window.applyLanguage(language);
        vizor::CSetWnd* settings = launcher.open();
        // A check that does not finish within 15 s ends the run, skipping any remaining language.
        if (!QTest::qWaitFor([&] { return settings->windowState() == vizor::kCheckHasUpdates; }, 15000)) {
            std::cerr << "the check did not finish\n";
            return 1;
        }
        // Gives pending events 300 ms before the grab.
        QTest::qWait(300);
        const QString file = out + QStringLiteral("/settings_%1.png").arg(QString::fromLatin1(suffixes[language]));
        const bool saved = settings->grab().save(file);
        std::cout << (saved ? "wrote " : "FAILED ") << file.toStdString() << "\n";
        // Failures accumulate in ok, so a failed save still lets the other language run while the
        // exit code becomes 1.
        ok &= saved;
        settings->Close(0);
        // Waits up to 5 s until the launcher holds no window. A timeout counts as a failure but
        // does not stop the loop.
        ok &= QTest::qWaitFor([&] { return launcher.window() == nullptr; }, 5000);
    }
    return ok ? 0 : 1;
}
