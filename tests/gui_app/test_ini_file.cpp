/*
 * Checks writeIniValue. It creates a missing file along with its folder and appends keys under
 * their section. In an existing file it replaces a key's value where it stands, matching section
 * and key names regardless of case, and keeps every other section and key in order.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "app/ini_file.h"

namespace vizor {
namespace {

// Reads the whole file as text for exact comparison.
std::string readAll(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(IniFile, WritesKeysIntoTheirSectionKeepingTheRest) {
    QTemporaryDir dir;
    const std::filesystem::path file = (dir.path() + QStringLiteral("/sub/main.ini")).toStdString();
    // Created with its folder.
    ASSERT_TRUE(writeIniValue(file, "SKINIMAGE", "FLAGS", "1"));
    ASSERT_TRUE(writeIniValue(file, "SKINIMAGE", "IMAGE", "shell/skin/bg_ember.svg"));
    EXPECT_EQ(readAll(file), "[SKINIMAGE]\nFLAGS=1\nIMAGE=shell/skin/bg_ember.svg\n");

    // Replaced in place, other sections and keys kept, keys found without regard to case.
    std::ofstream(file) << "[OTHER]\nFLAGS=7\n[skinimage]\nflags = 1\nIMAGE=x.png\n[LAST]\nA=b\n";
    ASSERT_TRUE(writeIniValue(file, "SKINIMAGE", "FLAGS", "0"));
    ASSERT_TRUE(writeIniValue(file, "SKINIMAGE", "NEW", "v"));
    // The replaced key is written as FLAGS=0, in the caller's case and without spaces. The section
    // header keeps its own case, and NEW goes at the end of that section, before [LAST].
    EXPECT_EQ(readAll(file), "[OTHER]\nFLAGS=7\n[skinimage]\nFLAGS=0\nIMAGE=x.png\nNEW=v\n[LAST]\nA=b\n");
}

}  // namespace
}  // namespace vizor
