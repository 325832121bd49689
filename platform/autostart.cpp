/*
 * Manages the XDG autostart desktop entry for the suite. The entry path comes from the
 * configuration home. autostartEntryText builds the entry with a quoted Exec path plus the
 * start-hidden option. setAutostartEnabled writes it through a temporary file renamed over the
 * target, or removes it. autostartEnabled reads back the Hidden and X-GNOME-Autostart-enabled keys
 * from the [Desktop Entry] group.
 */
#include "platform/autostart.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

#include "platform/desktop_identity.h"

namespace vizor {
namespace {

namespace fs = std::filesystem;

fs::path configHome() {
    const char* value = std::getenv("XDG_CONFIG_HOME");
    // Relative values are invalid by the base-directory rules and are ignored.
    if (value && *value == '/') return value;
    const char* home = std::getenv("HOME");
    // Without HOME the entry ends up under /tmp/.config.
    return fs::path(home && *home ? home : "/tmp") / ".config";
}

// A program path as one Exec argument: quoted, with the characters the desktop entry rules
// reserve inside quotes escaped (and "%" doubled, as field codes would take it).
std::string execArgument(const std::string& path) {
    std::string quoted = "\"";
    for (char c : path) {
        // Example: a"b becomes "a\\"b" and a\b becomes "a\\\\b" in the file; a%b becomes "a%%b".
        const bool reserved = c == '"' || c == '`' || c == '$' || c == '\\';
        // One backslash for the quoting rule, doubled by the string escape rule.
        if (reserved) quoted += "\\\\";
        if (c == '\\') quoted += "\\\\";
        else if (c == '%') quoted += "%%";
        else quoted += c;
    }
    return quoted + "\"";
}

fs::path runningProgram() {
    std::error_code error;
    // Empty when the link cannot be read, which setAutostartEnabled turns into an error.
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : program;
}

std::string readWhole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    // A file that cannot be opened yields empty text.
    text << in.rdbuf();
    return text.str();
}

// The value of `key` in the [Desktop Entry] group, or "".
std::string entryValue(const std::string& text, const std::string& key) {
    std::istringstream lines(text);
    bool inMainGroup = false;
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty() && line.front() == '[') {
            // Only keys under the exact [Desktop Entry] header count. Any other group header ends
            // that group.
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup || line.compare(0, key.size(), key) != 0) continue;
        size_t at = key.size();
        while (at < line.size() && line[at] == ' ') ++at;
        // Requiring '=' after the key and optional spaces keeps longer keys such as HiddenX or
        // Name[fr] from matching. The first match wins, and its value is returned as written.
        if (at >= line.size() || line[at] != '=') continue;
        ++at;
        while (at < line.size() && line[at] == ' ') ++at;
        return line.substr(at);
    }
    return {};
}

bool fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

}  // namespace

fs::path autostartEntryPath() {
    return configHome() / "autostart" / (std::string(kDesktopId) + ".desktop");
}

bool autostartEnabled() {
    std::error_code error;
    const fs::path path = autostartEntryPath();
    if (!fs::is_regular_file(path, error)) return false;
    const std::string text = readWhole(path);
    // A missing file reads as off. An existing entry is on unless one of these keys has exactly
    // the value that turns it off, so an unreadable entry counts as on.
    return entryValue(text, "Hidden") != "true" && entryValue(text, "X-GNOME-Autostart-enabled") != "false";
}

std::string autostartEntryText(const fs::path& program) {
    std::string text = "[Desktop Entry]\n";
    text += "Type=Application\n";
    text += "Name=" + std::string(kDesktopName) + "\n";
    text += "Comment=" + std::string(kDesktopComment) + "\n";
    // Example: /opt/vizor ui/vizor gives Exec="/opt/vizor ui/vizor" --hidden.
    text += "Exec=" + execArgument(program.string()) + " " + std::string(kStartHiddenOption) + "\n";
    text += "Icon=" + std::string(kDesktopId) + "\n";
    text += "Terminal=false\n";
    text += "X-GNOME-Autostart-enabled=true\n";
    return text;
}

bool setAutostartEnabled(bool enabled, std::string* error, const fs::path& program) {
    const fs::path path = autostartEntryPath();
    std::error_code code;
    if (!enabled) {
        fs::remove(path, code);
        // Removing an entry that is not there is no error.
        return code ? fail(error, "cannot remove " + path.string() + ": " + code.message()) : true;
    }
    const fs::path target = program.empty() ? runningProgram() : program;
    if (target.empty()) return fail(error, "cannot tell which program to start");
    fs::create_directories(path.parent_path(), code);
    if (code) return fail(error, "cannot create " + path.parent_path().string() + ": " + code.message());
    // Written beside and renamed over, so a session never reads half an entry.
    const fs::path temporary = path.string() + ".tmp." + std::to_string(::getpid());
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << autostartEntryText(target);
        out.flush();
        // Checked after flushing, so a failed write is caught before the rename; the partial
        // temporary file is then removed.
        if (!out) {
            const std::string reason = std::strerror(errno);
            fs::remove(temporary, code);
            return fail(error, "cannot write " + temporary.string() + ": " + reason);
        }
    }
    fs::rename(temporary, path, code);
    if (code) {
        const std::string reason = code.message();
        // The rename's reason is saved first because removing the temporary file reuses code.
        fs::remove(temporary, code);
        return fail(error, "cannot write " + path.string() + ": " + reason);
    }
    return true;
}

}  // namespace vizor
