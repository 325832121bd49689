// The GUI device tests run with one application object and the skin of the source tree.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>

#include <gtest/gtest.h>

#include "ui/resource_manager.h"
#include "controls/register_controls.h"
#include "source_data_dir.h"

int main(int argc, char* argv[]) {
    // Profiles and settings go to a folder of this run, never to the user's own.
    QTemporaryDir home;
    setenv("HOME", home.path().toLocal8Bit().constData(), 1);
    setenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit().constData(), 1);
    setenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    // The sound capture never reaches the desktop's sound server: it finds none and waits.
    setenv("PULSE_SERVER", ("unix:" + home.path() + "/no-sound-server").toLocal8Bit().constData(), 1);
    QApplication app(argc, argv);
    vui::CResourceManager::Instance().SetResourcePath(QStringLiteral(VIZOR_SOURCE_DATA_DIR "/skin"));
    vui::CResourceManager::Instance().LoadResource(QStringLiteral("res.xml"));
    vui::RegisterCustomControls();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
