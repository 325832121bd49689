/*
 * Checks how device profiles read and write the sections of the first device entry in a profile
 * file. The sections are light, audio light, zones, keys, DPI stages, system records, custom
 * colours, equaliser rows and custom light effects. The fixture writes the profile and a default
 * document into a temporary folder, points the profile at both and loads it. Tests then read,
 * change values, write them back, save, and reload into a fresh object to see what reached the
 * file. Numbers are narrowed to their fields' widths, and sections of the wrong JSON type read as
 * empty.
 */
#include <gtest/gtest.h>

#include "profiles/headset_profile.h"
#include "profiles/json_file_store.h"
#include "profiles/keyboard_profile.h"
#include "profiles/mouse_profile.h"
#include "temp_folder.h"

namespace vizor {
namespace {

using test::readText;
using test::TempFolder;
using test::writeText;

// A profile file with one device entry given as JSON text, and a default document beside it.
class ProfileSections : public ::testing::Test {
protected:
    // Declared before the two paths because members initialise in declaration order and the paths
    // are built from the folder.
    TempFolder folder;
    std::string path = folder.file("p.Json");
    std::string defaults = folder.file("default.Json");

    template <class Profile>
    void load(Profile& profile, const std::string& entryText) {
        // The entry text goes inside the "Device" array, so an empty string gives an empty array.
        writeText(path, R"({"profilename":"Game","profileUUID":"id1","Device":[)" + entryText + "]}");
        // The default document carries one key and a red of 7, which the repair test looks for.
        writeText(defaults, R"({"Device":[{"KeyList":[{"Assignment":1,"DefaultAssignment":1}],"LightInfo":{"Red":7}}]})");
        // The default path is set before loading so a damaged entry can be repaired during the
        // load.
        profile.setDefaultProfilePath(defaults);
        profile.setProfilePath(path);
        profile.loadProfile(path);
    }
    // Reads the file back from disk, so it shows only what save actually wrote.
    Json::Value savedEntry() { return JsonFileStore().readJsonFile(path)["Device"][0]; }
};

TEST_F(ProfileSections, LightInfoNarrowsReadsBooleansAndWritesThemBack) {
    CBasicProfiledata profile;
    load(profile, R"({"KeyList":[],"LightInfo":{"SelectItem":258,"Light":4,"Speed":-1,"Fx":1,"MultiColor":2,
        "Red":255,"Green":"12","Blue":[1],"ZZCCLedMode":3,"CustomGroup":2,"OldLedmode":9}})");
    LightInfo info = profile.readLightInfo();
    // 258 is 0x102 and keeps its low byte, 2; -1 likewise becomes 255.
    EXPECT_EQ(info.selectItem, 2);   // low 8 bits
    EXPECT_EQ(info.speed, 255);
    EXPECT_EQ(info.multiColor, 1);   // any non-zero number is true
    EXPECT_EQ(info.green, 0);        // a string where a number belongs reads as missing
    EXPECT_EQ(info.blue, 0);
    EXPECT_EQ(info.oldLedMode, 9);

    profile.writeLightInfo(info);
    ASSERT_TRUE(profile.save());
    Json::Value saved = savedEntry()["LightInfo"];
    // The boolean read as true is written back as the number 1, not as JSON true.
    EXPECT_EQ(saved["MultiColor"], Json::Value(1));
    EXPECT_EQ(saved["SelectItem"].asInt(), 2);
    EXPECT_EQ(saved["Green"].asInt(), 0);
    EXPECT_EQ(saved.size(), 11u);  // bytes 8-10 are not stored
    // Saving rewrites the entry while top-level members such as the name stay.
    EXPECT_EQ(JsonFileStore().readJsonFile(path)["profilename"].asString(), "Game");
}

TEST_F(ProfileSections, MissingOrMistypedSectionsReadEmpty) {
    CMouseProfiledata profile;
    // Every section here has the wrong JSON type: KeyList an object, LightInfo an array,
    // AudioLightInfo a string, SystemStages a number.
    load(profile, R"({"KeyList":{"0":1},"LightInfo":[1,2],"AudioLightInfo":"x","LightList":{},
        "SystemStages":7,"DPIStages":[]})");
    EXPECT_EQ(profile.readLightInfo(), LightInfo{});
    EXPECT_EQ(profile.readAudioLightInfo(), AudioLightInfo{});
    EXPECT_TRUE(profile.readLightList().empty());
    EXPECT_TRUE(profile.readKeyList().empty());
    EXPECT_EQ(profile.readMouseSystem(), MouseSystemStages{});
    EXPECT_TRUE(profile.readDpiStages().empty());
}

TEST_F(ProfileSections, AudioLightAndLightListRead) {
    CKeyboardProfiledata profile;
    load(profile, R"({"KeyList":[],"AudioLightInfo":{"AudioMode":2,"FgColorB":300,"7ColorFlags":5},
        "LightList":[{"LEDREGMode":1,"LEDDirection":3,"red":9},null,"zone"]})");
    AudioLightInfo audio = profile.readAudioLightInfo();
    EXPECT_EQ(audio.audioMode, 2);
    // 300 keeps its low byte: 300 - 256 = 44.
    EXPECT_EQ(audio.fgColorB, 44);
    EXPECT_EQ(audio.sevenColorFlags, 1);
    std::vector<LightListEntry> zones = profile.readLightList();
    // The null and the string each still take a slot as an empty entry, so positions line up with
    // the file.
    ASSERT_EQ(zones.size(), 3u);
    EXPECT_EQ(zones[0], (LightListEntry{1, 0, 0, 1, 0, 9, 0, 0, 1}));
    EXPECT_EQ(zones[1], LightListEntry{});
    EXPECT_EQ(zones[2], LightListEntry{});
}

TEST_F(ProfileSections, KeyListSplitsAndWritesOnlyCurrentAssignments) {
    CMouseProfiledata profile;
    std::string keys;
    // Twelve keys whose assignments differ only in the low byte, 0x100100 to 0x10010B.
    for (int i = 0; i < 12; ++i)
        keys += std::string(i ? "," : "") + R"({"Assignment":)" + std::to_string(0x100100 + i) +
                R"(,"DefaultAssignment":)" + std::to_string(0x130100 + i) + "}";
    load(profile, R"({"KeyList":[)" + keys + "]}");
    std::vector<KeyAssignment> list = profile.readKeyList();
    ASSERT_EQ(list.size(), 12u);
    // The assignment splits by byte: 0x100103 gives type 0x10, then 0x01, then 0x03 in the low
    // byte, and the key index is the position.
    EXPECT_EQ(list[3].current, (KeyRecord{3, 0x10, 0x01, 0x03, 0}));
    EXPECT_EQ(list[3].factory, (KeyRecord{3, 0x13, 0x01, 0x03, 0}));

    list.resize(10);
    // Each current assignment becomes type 0x70 with bytes 2 and 1, packed back as 0x700201.
    for (auto& key : list) key.current = {key.current.keyIndex, 0x70, 2, 1, 0};
    profile.writeKeyList(list);
    ASSERT_TRUE(profile.save());
    Json::Value saved = savedEntry()["KeyList"];
    EXPECT_EQ(saved[9]["Assignment"].asUInt(), 0x700201u);
    EXPECT_EQ(saved[10]["Assignment"].asUInt(), 0x10010Au);  // beyond the list: unchanged
    // Writing never touches the factory assignments, for all twelve keys.
    for (int i = 0; i < 12; ++i) EXPECT_EQ(saved[i]["DefaultAssignment"].asUInt(), 0x130100u + i);
}

TEST_F(ProfileSections, RemappedKeyListTakesDeviceBytesOnlyForValidPositions) {
    CMouseProfiledata profile;
    load(profile, R"({"KeyList":[{"Assignment":1},{"Assignment":2},{"Assignment":3}]})");
    // The table holds three bytes per entry; byte 0 is the type and byte 2 becomes param2.
    uint8_t table[512] = {};
    table[3 * 5] = 0x20;
    table[3 * 5 + 2] = 0x04;
    // Entry 169 spans bytes 507 to 509, inside the 512; entry 170 would reach byte 512, past the
    // end.
    table[3 * 169] = 0x13;
    profile.setKeyTable(table, sizeof table);
    // position 1 -> entry 5; position 2 -> entry 169 (last that fits); a position beyond the
    // list, an entry beyond the table and position 0 without a mapping are left alone.
    profile.setKeyRemap({{1, 5}, {2, 169}, {7, 5}, {-1, 5}});
    std::vector<KeyAssignment> list = profile.readKeyListRemapped();
    ASSERT_EQ(list.size(), 3u);
    // Position 0 has no mapping, so it keeps the value read from the file.
    EXPECT_EQ(list[0].current.param2, 1);
    EXPECT_EQ(list[1].current, (KeyRecord{1, 0x20, 0, 0x04, 0}));
    EXPECT_EQ(list[2].current.type, 0x13);
    // Entry 170 no longer fits the table and 100000 is far past it, so neither position changes.
    profile.setKeyRemap({{0, 170}, {1, 100000}});
    list = profile.readKeyListRemapped();
    EXPECT_EQ(list[0].current.param2, 1);
    EXPECT_EQ(list[1].current.param2, 2);
}

TEST_F(ProfileSections, DpiStagesMergeAndRoundTrip) {
    CMouseProfiledata profile;
    std::string six, four;
    for (int i = 0; i < 6; ++i)
        six += std::string(i ? "," : "") + R"({"StageActive":1,"StageDPIX":)" + std::to_string(400 * (i + 1)) + "}";
    load(profile, R"({"KeyList":[],"DPIStages":{"StageActive":2,"StageDPIs":[)" + six + "]}}");
    ASSERT_EQ(profile.readDpiStages().size(), 6u);

    for (int i = 0; i < 4; ++i)
        four += std::string(i ? "," : "") + R"({"StageDPIX":)" + std::to_string(70000 + i) + R"(,"StageColorG":1})";
    // Loading again into the same object: the four parsed stages replace the first four of the six
    // already held, and the other two stay.
    load(profile, R"({"KeyList":[],"DPIStages":{"StageActive":1,"StageDPIs":[)" + four + "]}}");
    std::vector<DpiStage> stages = profile.readDpiStages();
    ASSERT_EQ(stages.size(), 6u);
    // 70000 does not fit 16 bits and keeps its low part, 4464.
    EXPECT_EQ(stages[0].dpiX, 70000 & 0xFFFF);
    EXPECT_EQ(stages[4].dpiX, 2000);  // beyond the parsed stages: kept
    EXPECT_EQ(stages[5].active, 1);
    EXPECT_EQ(profile.activeDpiStage(), 1);

    // Aggregate values follow DpiStage's field order.
    stages[5] = {1, 1, 26000, 25000, 10, 20, 30};
    profile.writeDpiStages(stages);
    profile.writeActiveDpiStage(5);
    ASSERT_TRUE(profile.save());
    CMouseProfiledata again;
    again.loadProfile(path);
    EXPECT_EQ(again.readDpiStages(), stages);
    EXPECT_EQ(again.activeDpiStage(), 5);
    // Converting to bytes and back gives the same stage for these values.
    EXPECT_EQ(DpiStage::fromBytes(stages[5].bytes().data()), stages[5]);
}

TEST_F(ProfileSections, MouseSystemRecord) {
    CMouseProfiledata profile;
    load(profile, R"({"KeyList":[],"SystemStages":{"DoubleClickTime":500,"sleeptime":70000,"MotionSync":7,
        "RippleControl":true},"ReportStages":{"StageActive":3}})");
    MouseSystemStages record = profile.readMouseSystem();
    EXPECT_EQ(record.doubleClickTime, 500);
    // 70000 keeps its low 16 bits, 4464, the same narrowing the DPI values get.
    EXPECT_EQ(record.sleepTime, 4464);
    EXPECT_EQ(record.motionSync, 1);
    EXPECT_EQ(record.rippleControl, 1);
    // The report rate comes from the separate "ReportStages" member, yet is read only when
    // "SystemStages" exists, as the end of this test shows.
    EXPECT_EQ(record.reportRate, 3);

    record.spare = 99;
    // The high part of the sleep time is its own field and survives the round trip.
    record.sleepTimeHigh = 2;
    profile.writeMouseSystem(record);
    ASSERT_TRUE(profile.save());
    Json::Value saved = savedEntry();
    EXPECT_EQ(saved["SystemStages"].size(), 15u);  // the spare field is never stored
    EXPECT_EQ(saved["ReportStages"]["StageActive"].asInt(), 3);
    EXPECT_EQ(saved["SystemStages"]["MotionSync"].asInt(), 1);
    CMouseProfiledata again;
    again.loadProfile(path);
    // The spare field is not saved, so the reloaded record has zero there.
    record.spare = 0;
    EXPECT_EQ(again.readMouseSystem(), record);

    // Without "SystemStages" nothing is read, not even the report rate.
    load(profile, R"({"KeyList":[],"ReportStages":{"StageActive":3}})");
    EXPECT_EQ(profile.readMouseSystem(), MouseSystemStages{});
}

TEST_F(ProfileSections, KeyboardSystemAndCustomColours) {
    CKeyboardProfiledata profile;
    load(profile, R"({"KeyList":[],"SystemStages":{"Repeat":5,"PollingRate":65539},
        "CustomLightMode":{"CustomLightModeGroupIndex":2,"LightColorInfo":[[{"Red":1,"Alpha":255},null]]}})");
    KeyboardSystemStages system = profile.readKeyboardSystem();
    EXPECT_EQ(system.repeat, 5);
    // 65539 is 0x10003 and narrows to 3.
    EXPECT_EQ(system.pollingRate, 3);
    EXPECT_EQ(profile.readCustomLightGroup(), 2);

    std::vector<LedColor> group0 = profile.readCustomLightColors(0, 3);
    // Colours read as red, green, blue, alpha; the null element and the absent third both read as
    // zero, padded to the count asked for.
    EXPECT_EQ(group0, (std::vector<LedColor>{{1, 0, 0, 255}, {}, {}}));
    // Group 1 does not exist yet, so it reads as two empty colours and is created with two
    // entries.
    EXPECT_EQ(profile.readCustomLightColors(1, 2), std::vector<LedColor>(2));
    EXPECT_EQ(profile.entry()["CustomLightMode"]["LightColorInfo"][1].size(), 2u);  // created
    // A group number read from a file cannot make the document grow without bound.
    EXPECT_EQ(profile.readCustomLightColors(1 << 30, 2), std::vector<LedColor>(2));
    EXPECT_EQ(profile.entry()["CustomLightMode"]["LightColorInfo"].size(), 2u);

    // Group 3 lies beyond the two groups present; after save and reload it still reads back.
    profile.writeCustomLightColors({{9, 8, 7, 6}}, 3);
    profile.writeCustomLightGroup(3);
    system.winFlag = 1;
    profile.writeKeyboardSystem(system);
    ASSERT_TRUE(profile.save());
    CKeyboardProfiledata again;
    again.loadProfile(path);
    EXPECT_EQ(again.readCustomLightColors(3, 1), (std::vector<LedColor>{{9, 8, 7, 6}}));
    EXPECT_EQ(again.readCustomLightGroup(), 3);
    EXPECT_EQ(again.readKeyboardSystem(), system);
}

TEST_F(ProfileSections, HeadsetEqualiser) {
    CDu6533Profiledata profile;
    load(profile, R"({"KeyList":[],"SystemSetStages":{"EqType":13,"MicInValue":35},
        "EQHzValueInfo":[null,[{"value":7},{"value":-3}],[{"value":2}]]})");
    EXPECT_EQ(profile.readHeadsetSystem().micInValue, 35);
    std::vector<int> row1 = profile.readEqBands(1);
    // The row has two values in the file yet reads as ten bands.
    ASSERT_EQ(row1.size(), 10u);
    EXPECT_EQ(row1[1], -3);
    // Rows 0 and 20 are expected to read as row 1, while row 13 reads empty and writing it adds
    // nothing.
    EXPECT_EQ(profile.readEqBands(0), row1);
    EXPECT_EQ(profile.readEqBands(20), row1);
    EXPECT_TRUE(profile.readEqBands(13).empty());
    profile.writeEqBands(13, std::vector<int>(10, 5));
    EXPECT_FALSE(profile.entry()["EQHzValueInfo"].isValidIndex(13));

    // A missing row is created with ten zeros, which the next save writes.
    EXPECT_EQ(profile.readEqBands(7), std::vector<int>(10, 0));
    // Out-of-range custom indexes read empty and, as the next check shows, create no custom
    // section.
    EXPECT_TRUE(profile.readCustomEqBands(2000000000).empty());
    EXPECT_TRUE(profile.readCustomEqBands(-1).empty());
    EXPECT_TRUE(profile.entry()["CustomEQHzValueInfo"].isNull());
    // Escaped multi-byte name, to show custom names come back byte for byte.
    profile.writeCustomEqNames({"B\xc3\xa4sse", "Voice"});
    profile.writeCustomEqBands(1, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    ASSERT_TRUE(profile.save());
    CDu6533Profiledata again;
    again.loadProfile(path);
    // The zero row created by the earlier read was saved with the rest.
    EXPECT_EQ(again.entry()["EQHzValueInfo"][7].size(), 10u);
    EXPECT_EQ(again.readCustomEqNames(), (std::vector<std::string>{"B\xc3\xa4sse", "Voice"}));
    EXPECT_EQ(again.readCustomEqBands(1), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
}

TEST_F(ProfileSections, NullDeviceEntryIsRepairedFromTheDefaultDocument) {
    CBasicProfiledata profile;
    // An empty device array is repaired from the default document, and the repaired document is
    // written back to the file.
    load(profile, "");  // "Device": []
    EXPECT_EQ(profile.readLightInfo().red, 7);
    Json::Value written = JsonFileStore().readJsonFile(path);
    EXPECT_EQ(written["profilename"].asString(), "Game");
    EXPECT_EQ(written["Device"][0]["LightInfo"]["Red"].asInt(), 7);

    // The device is a string, an entry is a number, the document is a top-level array, or the text
    // is not JSON: each is repaired from the default.
    for (const char* text : {R"({"Device":"x","profilename":"G"})", R"({"Device":[5]})", "[1,2]", "not json"}) {
        writeText(path, text);
        profile.loadProfile(path);
        EXPECT_EQ(profile.readLightInfo().red, 7) << text;
    }

    // Without a default document nothing is rewritten and every section reads empty.
    writeText(path, "not json");
    profile.setDefaultProfilePath(folder.file("none.Json"));
    // The load reports null, and the file keeps its damaged bytes.
    EXPECT_TRUE(profile.loadProfile(path).isNull());
    EXPECT_EQ(readText(path), "not json");
    EXPECT_TRUE(profile.readKeyList().empty());
}

TEST_F(ProfileSections, EntryWithoutKeyListIsNeverSaved) {
    CMouseProfiledata profile;
    load(profile, R"({"LightInfo":{"Red":1}})");
    std::string before = readText(path);
    profile.writeLightInfo(LightInfo{.red = 200});
    // Save refuses an entry lacking "KeyList", and the file keeps its earlier bytes.
    EXPECT_FALSE(profile.save());
    EXPECT_EQ(readText(path), before);
}

TEST_F(ProfileSections, SecondaryProfileKeyList) {
    CMouseProfiledata profile;
    load(profile, R"({"KeyList":[{"Assignment":1}]})");
    std::string other = folder.file("other.Json");
    // 7340544 is 0x700200 and 1048832 is 0x100100, so the current type is 0x70 and the factory
    // type 0x10.
    writeText(other, R"({"profilename":"Other","Device":[{"KeyList":[{"Assignment":7340544,"DefaultAssignment":1048832}]}]})");
    profile.loadSecondaryProfile(other);
    std::vector<KeyAssignment> keys = profile.readSecondaryKeyList();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].current.type, 0x70);
    keys[0].current = keys[0].factory;
    profile.writeSecondaryKeyList(keys);
    // The secondary document is saved to the path given, separate from the active profile's file.
    ASSERT_TRUE(profile.saveSecondaryTo(other));
    EXPECT_EQ(JsonFileStore().readJsonFile(other)["Device"][0]["KeyList"][0]["Assignment"].asInt(), 0x100100);
    EXPECT_EQ(profile.readKeyList()[0].current.param2, 1);  // the active entry is untouched
}

TEST_F(ProfileSections, CustomLightEffectIsReadBesideTheLightConfiguration) {
    CBasicProfiledata profile;
    load(profile, R"({"KeyList":[],"LightInfo":{"SelectItem":13}})");
    profile.readLightInfo();
    // With twelve built-in effects, selection 13 is expected to pick the second custom entry, Guid
    // "g1", whose steps live in "g1.light" in the same folder.
    profile.setBuiltinEffectCount(12);
    profile.setLightConfigPath(folder.file("quelt_light.config"));
    writeText(folder.file("quelt_light.config"),
              R"({"LightInfo":[[{"LightName":"a","Guid":"g0"},{"LightName":"b","Guid":"g1"}]]})");
    writeText(folder.file("g1.light"), R"({"LEDEffectList":[{"LEDREGMode":2,"red":300,"Time":100000,"Cyle":3}]})");
    profile.loadLightConfig(profile.lightConfigPath());
    std::vector<LightEffectStep> steps = profile.readCustomLightEffect();
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].mode, 2);
    // The red of 300 narrows to 44 while the time keeps 100000, so the time field is wider than a
    // byte.
    EXPECT_EQ(steps[0].red, 44);
    EXPECT_EQ(steps[0].time, 100000);
    EXPECT_EQ(steps[0].cycle, 3);

    // A Guid naming a path outside the folder is not followed.
    writeText(folder.file("quelt_light.config"), R"({"LightInfo":[[{},{"Guid":"../g1"}]]})");
    profile.loadLightConfig(profile.lightConfigPath());
    EXPECT_TRUE(profile.readCustomLightEffect().empty());
    // With fourteen built-ins, selection 13 is a built-in effect, so no custom steps are read.
    profile.setBuiltinEffectCount(14);
    EXPECT_TRUE(profile.readCustomLightEffect().empty());
}

}  // namespace
}  // namespace vizor
