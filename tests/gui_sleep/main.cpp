// The sleep tests run on a private message bus of their own, standing in for the system bus:
// nothing of the machine's own login manager is involved.
#include <QApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdlib>

#include <gtest/gtest.h>

#include "ui/resource_manager.h"
#include "controls/register_controls.h"
#include "source_data_dir.h"
#include "private_bus.h"

int main(int argc, char* argv[]) {
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // Before any bus connection is made: the watcher takes the "system" bus from here.
    QProcess daemon;
    vizor::testing::privateBusAddress() = vizor::testing::startPrivateBus(daemon);
    if (!vizor::testing::privateBusAddress().isEmpty())
        setenv("DBUS_SYSTEM_BUS_ADDRESS", vizor::testing::privateBusAddress().toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    vui::CResourceManager::Instance().SetResourcePath(QStringLiteral(VIZOR_SOURCE_DATA_DIR "/skin"));
    vui::CResourceManager::Instance().LoadResource(QStringLiteral("res.xml"));
    vui::RegisterCustomControls();
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    daemon.kill();
    daemon.waitForFinished(5000);
    return result;
}
