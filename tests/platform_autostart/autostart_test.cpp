// The session autostart entry: off by default, switched on and off, honouring a user's own edits.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/autostart.h"

namespace vizor {
namespace {

namespace fs = std::filesystem;

class Autostart : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in place, hence `data()` on a writable string. Each test
        // gets a new folder under which XDG_CONFIG_HOME points.
        std::string pattern = (fs::temp_directory_path() / "vizor-autostart-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        home = pattern;
        ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(home);
    }
    // A missing file yields an empty string, since the stream then reads nothing.
    static std::string read(const fs::path& file) {
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    fs::path home;
};

TEST_F(Autostart, OffUntilSwitchedOnThenOffAgain) {
    EXPECT_EQ(autostartEntryPath(), home / "config/autostart/com.veldo.VizorUdaru.desktop");
    EXPECT_FALSE(autostartEnabled());

    std::string error;
    ASSERT_TRUE(setAutostartEnabled(true, &error, "/usr/bin/vizor-udaru")) << error;
    EXPECT_TRUE(autostartEnabled());
    const std::string entry = read(autostartEntryPath());
    EXPECT_NE(entry.find("[Desktop Entry]\n"), std::string::npos);
    EXPECT_NE(entry.find("\nExec=\"/usr/bin/vizor-udaru\" --hidden\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nIcon=com.veldo.VizorUdaru\n"), std::string::npos);
    // Exactly one entry in the autostart folder shows the file was written without leaving a
    // temporary file behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(autostartEntryPath().parent_path()), fs::directory_iterator()), 1)
        << "no temporary file left behind";

    ASSERT_TRUE(setAutostartEnabled(false, &error)) << error;
    EXPECT_FALSE(autostartEnabled());
    EXPECT_FALSE(fs::exists(autostartEntryPath()));
    EXPECT_TRUE(setAutostartEnabled(false, &error)) << "switching off twice is fine";
}

// With no program given, the entry names the running executable as /proc/self/exe resolves it.
TEST_F(Autostart, WithoutAProgramTheRunningOneIsStarted) {
    ASSERT_TRUE(setAutostartEnabled(true));
    const fs::path self = fs::read_symlink("/proc/self/exe");
    EXPECT_NE(read(autostartEntryPath()).find("Exec=\"" + self.string() + "\" --hidden"), std::string::npos);
}

// In the written text a quote becomes `\\"`, `$` becomes `\\$`, a backslash becomes four
// backslashes and `%` becomes `%%`. A space needs nothing, because the path is always quoted.
TEST_F(Autostart, ReservedCharactersInTheProgramPathAreEscaped) {
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/opt/my apps/vizor-udaru", "Exec=\"/opt/my apps/vizor-udaru\" --hidden"},
        {"/opt/a\"b/vizor-udaru", "Exec=\"/opt/a\\\\\"b/vizor-udaru\" --hidden"},
        {"/opt/$x/vizor-udaru", "Exec=\"/opt/\\\\$x/vizor-udaru\" --hidden"},
        {"/opt/a\\b/vizor-udaru", "Exec=\"/opt/a\\\\\\\\b/vizor-udaru\" --hidden"},
        {"/opt/100%/vizor-udaru", "Exec=\"/opt/100%%/vizor-udaru\" --hidden"},
    };
    for (const auto& c : cases)
        EXPECT_NE(autostartEntryText(c.program).find(std::string(c.exec) + "\n"), std::string::npos)
            << c.program << "\n" << autostartEntryText(c.program);
}

TEST_F(Autostart, AnEntryTheUserDisabledCountsAsOff) {
    // Each pass overwrites the whole file, so each line is tested alone as the only thing that
    // disables the entry.
    for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
        fs::create_directories(autostartEntryPath().parent_path());
        std::ofstream(autostartEntryPath()) << "[Desktop Entry]\nType=Application\nExec=vizor-udaru\n" << line << "\n";
        EXPECT_FALSE(autostartEnabled()) << line;
    }
}

TEST_F(Autostart, AFolderThatCannotBeMadeIsReported) {
    // A regular file named `config` stands where the folder chain must go, so creating the
    // autostart folder fails.
    std::ofstream(home / "config") << "a file where the folder should be";
    std::string error;
    EXPECT_FALSE(setAutostartEnabled(true, &error, "/usr/bin/vizor-udaru"));
    EXPECT_NE(error.find("autostart"), std::string::npos) << error;
    EXPECT_FALSE(autostartEnabled());
}

}  // namespace
}  // namespace vizor
