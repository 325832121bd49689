#pragma once
// A main window built from the real skin and language files, offscreen, with its settings in a
// temporary folder.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/main_window.h"
#include "ui/resource_manager.h"
#include "source_data_dir.h"

namespace vizor {

class ShellFixture : public ::testing::Test {
protected:
    static QString dataDir() { return QStringLiteral(VIZOR_SOURCE_DATA_DIR); }

    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        vui::CResourceManager& resources = vui::CResourceManager::Instance();
        resources.SetResourcePath(dataDir() + QStringLiteral("/skin"));
        ASSERT_TRUE(resources.LoadResource(QStringLiteral("res.xml")));
    }

    // settingsKey: whether the saved-language "key" (the settings file) exists.
    // startHidden: as started with the session (--hidden).
    CMainWnd& createWindow(bool settingsKey = true, bool startHidden = false) {
        settingsFile_ = (home_.path() + QStringLiteral("/settings.json")).toStdString();
        if (settingsKey) {
            QFile file(QString::fromStdString(settingsFile_.string()));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("{}\n");
        }
        window_ = std::make_unique<CMainWnd>(MainWindowConfig{dataDir(), settingsFile_, nullptr, startHidden});
        // Offscreen there is no tray: each test says whether the desktop has one.
        window_->hooks().trayAvailable = [this] { return trayAvailable_; };
        window_->Create(nullptr, QStringLiteral("VELDO Vizor Udaru"));
        // "windowinit" arrives through the event loop; timer 1011 then shows the window.
        EXPECT_TRUE(QTest::qWaitFor([this] { return window_->languageIndex() >= 0; }, 10000));
        return *window_;
    }

    void TearDown() override {
        window_.reset();
    }

    QTemporaryDir home_;
    bool trayAvailable_ = true;
    std::filesystem::path settingsFile_;
    std::unique_ptr<CMainWnd> window_;
};

}  // namespace vizor
