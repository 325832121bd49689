#pragma once
// What every picture-taking tool starts with: the application, the output folder named on its
// command line and the skin of the source tree with its fonts, optionally in a home of its own.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdlib>
#include <iostream>
#include <optional>

#include "app/private_fonts.h"
#include "source_data_dir.h"
#include "ui/resource_manager.h"

namespace screenshot_kit {

class ToolStart {
public:
    // `own`: HOME and the data and configuration folders point into home() and the log is off, so
    // the user's files stay untouched; set before the application, which reads them.
    enum class Home { user, own };

    ToolStart(int& argc, char** argv, Home home)
        : home_(home), application_(argc, argv) {
        if (argc < 2) {
            std::cerr << "usage: " << QFileInfo(QString::fromLocal8Bit(argv[0])).fileName().toStdString()
                      << " OUTPUT_DIR\n";
            return;
        }
        out_ = QString::fromLocal8Bit(argv[1]);
        QDir().mkpath(out_);
        fonts_.emplace(dataDir_);
        vui::CResourceManager& resources = vui::CResourceManager::Instance();
        resources.SetResourcePath(dataDir_ + QStringLiteral("/skin"));
        resources.LoadResource(QStringLiteral("res.xml"));
    }
    ToolStart(const ToolStart&) = delete;
    ToolStart& operator=(const ToolStart&) = delete;

    // False after the usage line: no output folder was named.
    bool ok() const { return !out_.isEmpty(); }
    const QString& out() const { return out_; }
    const QString& dataDir() const { return dataDir_; }
    // A throw-away folder for the tool's settings (its home with Home::own).
    QString home() const { return home_.dir.path(); }

private:
    // Made before the application, which reads the variables.
    struct ThrowAwayHome {
        explicit ThrowAwayHome(Home home) {
            if (home != Home::own)
                return;
            setenv("HOME", dir.path().toLocal8Bit().constData(), 1);
            setenv("XDG_DATA_HOME", (dir.path() + "/data").toLocal8Bit().constData(), 1);
            setenv("XDG_CONFIG_HOME", (dir.path() + "/config").toLocal8Bit().constData(), 1);
            setenv("VIZOR_LOG", "off", 1);
        }
        QTemporaryDir dir;
    };

    ThrowAwayHome home_;
    QApplication application_;
    QString out_;
    QString dataDir_ = QStringLiteral(VIZOR_SOURCE_DATA_DIR);
    std::optional<vizor::PrivateFonts> fonts_;
};

}  // namespace screenshot_kit
