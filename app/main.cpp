// vizor-udaru: start-up. One instance per user; the device backend, fonts and skin are set up,
// the main window is created and the event loop runs until the tray's "exit".
#include <QApplication>
#include <QDir>

#include <iostream>
#include <memory>

#include "app/app_paths.h"
#include "app/main_window.h"
#include "app/settings_window_launcher.h"
#include "devices/update_targets.h"
#include "app/main_window_devices.h"
#include "app/music_window_link.h"
#include "profiles/data_paths.h"
#include "app/first_language.h"
#include "app/language_settings.h"
#include "app/private_fonts.h"
#include "app/program_options.h"
#include "app/quit_signals.h"
#include "app/single_instance.h"
#include "app/startup_failure.h"
#include "platform/autostart.h"
#include "ui/resource_manager.h"
#include "ui/ui_look.h"
#include "sim/backend_selection.h"
#include "logging/log.h"

#if __has_include("controls/register_controls.h")
#include "controls/register_controls.h"
#define VIZOR_HAVE_CUSTOM_CONTROLS 1
#endif

int main(int argc, char* argv[]) {
    // Answered before Qt starts, so they work without a display (man pages are made from --help).
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "--help" || argument == "-h" || argument == "--version") {
            std::cout << (argument == "--version" ? std::string("vizor-udaru " VIZOR_VERSION "\n")
                                                  : vizor::programUsage());
            return 0;
        }
    }
    QApplication application(argc, argv);
    application.setApplicationName(QString::fromUtf8(vizor::kAppTitle));
    application.setQuitOnLastWindowClosed(false);  // the window hides to the tray
    vui::ApplyDefaultLook();                          // the skin's dark tool tips from the start

    std::vector<std::string> arguments(argv + 1, argv + argc);
    vizor::BackendOptions backendOptions;
    std::string error;
    if (!vizor::parseBackendOptions(arguments, backendOptions, &error)) {
        std::cerr << error << "\n" << vizor::programUsage();
        return 2;
    }
    const vizor::ProgramOptions options = vizor::parseProgramOptions(arguments);
    if (!options.error.empty()) {
        std::cerr << options.error << "\n" << vizor::programUsage();
        return 2;
    }

    vizor::SingleInstance instance(vizor::SingleInstance::defaultSocketPath());
    const auto role = instance.claim();
    if (role == vizor::SingleInstance::Role::second) {
        vizor::SingleInstance::sendTo(instance.socketPath(), {vizor::InstanceMessageKind::instance, 0, 1, {}});
        return 0;
    }
    vizor::logging::text("软件标示：" + std::to_string(static_cast<int>(vizor::InstanceMessageKind::instance)));

    const vizor::SelectedBackend backend = vizor::selectBackend(backendOptions, &error);
    if (!backend.backend) {
        std::cerr << "device backend: " << error << "\n";
    }

    const QString dataDir = QString::fromStdString(
        vizor::programDataDir().string());
    vizor::PrivateFonts fonts(dataDir);
    // A first run saves the locale's language, as an installer would have; later runs keep the choice.
    vizor::seedLanguageFromLocale(vizor::LanguageSettings(vizor::defaultLanguageSettingsFile()),
                                  vizor::readLanguageList((dataDir + QStringLiteral("/languages/Language.config")).toStdString()),
                                  vizor::messagesLocale());

    vui::CResourceManager& resources = vui::CResourceManager::Instance();
    resources.SetResourcePath(dataDir + QStringLiteral("/skin"));
    resources.LoadResource(QStringLiteral("res.xml"));
    if (!backend.backend) {
        // A simulator state that cannot be used: say why and leave the file as it is.
        vizor::showStartupFailure(dataDir, vizor::defaultLanguageSettingsFile(), QStringLiteral("message_sim_state"),
                                  error);
        resources.Release();
        return vizor::kStartupFailureExit;
    }
#ifdef VIZOR_HAVE_CUSTOM_CONTROLS
    vui::RegisterCustomControls();
#endif

    int code = 0;
    {
        vizor::CMainWnd window({dataDir, vizor::defaultLanguageSettingsFile(), &instance, options.hidden});
        window.Create(nullptr, QString::fromUtf8(vizor::kAppTitle));
        window.CenterWindow();
        // A session that ends the program gets the tray's "exit": workers stopped, code 0.
        vizor::QuitSignals quitSignals([&window] { window.closeChildWindows(); window.Close(0); });
        // The devices join the window: discovery as its worker 0, pages and list entries.
        std::unique_ptr<vizor::MainWindowDevices> devices;
        if (backend.backend) {
            devices = std::make_unique<vizor::MainWindowDevices>(window, backend.backend);
            devices->start();
        }
        // The settings window: "setbtn" and the tray's "setwnd_menu" open it.
        auto settingsWindow = std::make_unique<vizor::SettingsWindowLauncher>(window, [&devices] {
            return devices ? vizor::updateTargets(devices->manager()) : vizor::updateTargetsFor({});
        });
        // "autostart_check": the session starts this program hidden in the tray (off by default).
        settingsWindow->setAutostart([] { return vizor::autostartEnabled(); },
                                     [](bool on) { return vizor::setAutostartEnabled(on); });
        // The music window: after the settings window's launcher, whose language hook it hands on.
        auto musicWindow = std::make_unique<vizor::MusicWindowLink>(
            window, vizor::applicationDataRoot() + vizor::kMusicStyleFileName,
            vizor::defaultDataFolder() + vizor::kMusicStyleFileName);
        code = application.exec();
        musicWindow.reset();
        settingsWindow.reset();
        devices.reset();
    }
    resources.Release();
    (void)code;
    return 0;  // every path of a started window ends with 0
}
