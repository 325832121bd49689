/*
 * Checks the JSON file store. Writes give the library's styled text and one newline, and reads
 * keep comments. Anything unusable reads as null, and a failed or replacing write leaves no stray
 * file. Timestamp ids keep one format and stay distinct, and file titles drop the folder and the
 * last extension. Each test makes its own folder and store.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include <json/writer.h>

#include "profiles/json_file_store.h"
#include "temp_folder.h"

namespace vizor {
namespace {

using test::readText;
using test::TempFolder;
using test::writeText;

Json::Value sampleDocument() {
    Json::Value doc;
    // Escaped multi-byte text, so the round trip shows the name's bytes come back unchanged.
    doc["profilename"] = "Spiel \xc3\xa4\xc3\xb6\xc3\xbc \xe9\x85\x8d\xe7\xbd\xae";
    doc["profileUUID"] = "2024_05_01_13_45_10_123";
    doc["Device"][0]["LightInfo"]["Red"] = 255;
    doc["Device"][0]["KeyList"][0]["Assignment"] = 0x100100;
    doc["Device"][0]["EQHzValueInfo"][1][0]["value"] = -3;
    doc["Device"][0]["Long"] = "a rather long text value that goes past the right margin of seventy-four columns";
    return doc;
}

TEST(JsonFileStore, WritesStyledFormFollowedByOneNewline) {
    TempFolder folder;
    JsonFileStore files;
    Json::Value doc = sampleDocument();
    ASSERT_TRUE(files.writeJsonFile(folder.file("p.Json"), doc));
    Json::StyledWriter writer;
    // The expected text is built with the same writer, so the file must be exactly that output
    // plus one newline.
    EXPECT_EQ(readText(folder.file("p.Json")), writer.write(doc) + "\n");
}

TEST(JsonFileStore, RoundTripKeepsTextAndComments) {
    TempFolder folder;
    JsonFileStore files;
    Json::Value doc = sampleDocument();
    ASSERT_TRUE(files.writeJsonFile(folder.file("p.Json"), doc));
    Json::Value read = files.readJsonFile(folder.file("p.Json"));
    EXPECT_EQ(read["profilename"].asString(), doc["profilename"].asString());
    // Comparing styled text also catches lost comments or changed number forms.
    EXPECT_EQ(JsonFileStore::styledText(read), JsonFileStore::styledText(doc));

    writeText(folder.file("c.Json"), "// delivered\n{\n   \"a\" : 1 // one\n}\n");
    Json::Value commented = files.readJsonFile(folder.file("c.Json"));
    EXPECT_EQ(commented["a"].asInt(), 1);
    // The comment after the member must survive the read and reappear when styled again.
    EXPECT_NE(JsonFileStore::styledText(commented).find("// one"), std::string::npos);
}

TEST(JsonFileStore, UnusableFilesReadAsNull) {
    TempFolder folder;
    JsonFileStore files;
    writeText(folder.file("empty"), "");
    writeText(folder.file("broken"), "{\"a\": [1, 2");
    // Five thousand levels of nesting must read as null, not crash the reader.
    writeText(folder.file("deep"), std::string(5000, '[') + std::string(5000, ']'));
    for (const char* name : {"missing", "empty", "broken", "deep", ""})
        EXPECT_TRUE(files.readJsonFile(folder.file(name)).isNull()) << name;
}

TEST(JsonFileStore, FailedWriteLeavesTargetAndNoTemporaryFile) {
    TempFolder folder;
    JsonFileStore files;
    EXPECT_FALSE(files.writeJsonFile(folder.file("no-such-folder/p.Json"), sampleDocument()));

    writeText(folder.file("p.Json"), "old");
    ASSERT_TRUE(files.writeJsonFile(folder.file("p.Json"), sampleDocument()));
    int entries = 0;
    for ([[maybe_unused]] const auto& item : std::filesystem::directory_iterator(folder.path())) ++entries;
    // Replacing an existing file leaves one entry, so no temporary copy remains beside it.
    EXPECT_EQ(entries, 1);
}

TEST(JsonFileStore, TimestampIdsFollowTheFormatAndNeverRepeat) {
    using namespace std::chrono;
    std::tm local{};
    local.tm_year = 2024 - 1900;
    // Months count from zero in std::tm, so 4 prints as 05.
    local.tm_mon = 4;
    local.tm_mday = 1;
    local.tm_hour = 13;
    local.tm_min = 45;
    local.tm_sec = 10;
    // Minus one lets mktime decide daylight saving for this local time.
    local.tm_isdst = -1;
    auto time = system_clock::from_time_t(std::mktime(&local)) + milliseconds(123);
    EXPECT_EQ(JsonFileStore::formatTimestampId(time), "2024_05_01_13_45_10_123");

    JsonFileStore files;
    std::set<std::string> ids;
    // Ids made in a tight loop, many within one millisecond, must still all differ.
    for (int i = 0; i < 2000; ++i) ids.insert(files.makeTimestampId());
    EXPECT_EQ(ids.size(), 2000u);
}

TEST(JsonFileStore, FileTitle) {
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/Game.json", "Game"}, {"Game", "Game"},          {"a/b.c/Game.v2.Json", "Game.v2"},
        {"/x/.json", ""},              {"C:\\Users\\Game.json", "Game"},
    };
    // Both slash kinds end the folder part and only the last extension goes, so "Game.v2.Json"
    // gives "Game.v2" and ".json" gives nothing.
    for (const auto& [path, title] : cases) EXPECT_EQ(JsonFileStore::fileTitle(path), title) << path;
}

}  // namespace
}  // namespace vizor
