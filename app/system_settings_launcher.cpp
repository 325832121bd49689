/*
 * Picks the first row in the table for the requested device whose program is found on the PATH,
 * and starts it detached.
 */
#include "app/system_settings_launcher.h"

#include <QProcess>
#include <QStandardPaths>

#include <array>

namespace vizor {
namespace {

struct SettingsCommand {
    int index;  // 0 keyboard, 1 mouse
    const char* program;
    const char* argument;  // nullptr: none
};

// The first installed program wins.
constexpr std::array<SettingsCommand, 8> kCommands{{
    {0, "gnome-control-center", "keyboard"},
    {0, "systemsettings", "kcm_keyboard"},
    {0, "xfce4-keyboard-settings", nullptr},
    {0, "lxqt-config-input", nullptr},
    {1, "gnome-control-center", "mouse"},
    {1, "systemsettings", "kcm_mouse"},
    {1, "xfce4-mouse-settings", nullptr},
    {1, "lxqt-config-input", nullptr},
}};

}  // namespace

bool openSystemDeviceSettings(int index) {
    for (const SettingsCommand& command : kCommands) {
        if (command.index != index) {
            continue;
        }
        // A program that is not installed gives an empty path, and the loop moves to the next
        // candidate.
        const QString program = QStandardPaths::findExecutable(QString::fromUtf8(command.program));
        if (program.isEmpty()) {
            continue;
        }
        QStringList arguments;
        if (command.argument) {
            arguments << QString::fromUtf8(command.argument);
        }
        // Only the first installed program is tried, so if it fails to start, the later rows are
        // not tried.
        return QProcess::startDetached(program, arguments);
    }
    // An index other than 0 or 1 matches no row.
    return false;
}

}  // namespace vizor
