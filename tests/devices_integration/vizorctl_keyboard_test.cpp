// vizorctl's keyboard, light preview and audio commands on the simulator, run as a program:
// what reaches the simulated keyboard's memory (kept in the state file) and the exit statuses.
#ifdef VIZORCTL_PATH

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include <json/json.h>

#include "vizorctl_fixture.h"

namespace fs = std::filesystem;

namespace {

// Index into the "keys" array of the JSON output, and also the 64 written in the commands below.
constexpr int kA = 64;

class VizorctlKeyboard : public vizor::test::VizorctlFixture {
protected:
    VizorctlKeyboard() : VizorctlFixture("keyboard", "keyboard") {}

    // Bytes of one memory area of the simulated keyboard, from the state file.
    std::vector<uint8_t> area(const std::string& name) const {
        std::ifstream in(dir / "state.json");
        Json::Value root;
        in >> root;
        const std::string hex = root["devices"]["keyboard"]["memory"][name].asString();
        std::vector<uint8_t> out;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
        return out;
    }
};

}  // namespace

TEST_F(VizorctlKeyboard, ShowListsEveryUiKeyWithItsSlotAndLight) {
    const Json::Value shown = json("keyboard show");
    // 170 keys, and a settings record of 34 entries.
    EXPECT_EQ(shown["K"].asInt(), 170);
    ASSERT_EQ(shown["keys"].size(), 170u);
    EXPECT_TRUE(shown["keys"][kA]["slot"].isInt());
    EXPECT_TRUE(shown["keys"][kA]["light"].isInt());
    EXPECT_TRUE(shown["keys"][150]["slot"].isInt());  // "no key" lands on the first such position
    EXPECT_EQ(shown["keys"][kA]["assignment"].asString(), "0x200004");
    EXPECT_TRUE(shown["settings"].isMember("polling-rate"));
    EXPECT_EQ(shown["record"].size(), 34u);
}

// Each accepted edit must change one byte of the config area: bytes 19 to 22 for the three
// switches and the polling rate. Out-of-range values and unknown settings exit 2. `byte` 0 marks
// cases where nothing is checked in memory.
TEST_F(VizorctlKeyboard, SettingsEditsWriteTheRecordOrAreRefused) {
    struct Case {
        const char* args;
        int status;
        size_t byte;  // 0: nothing to look at
        int value;
    };
    const Case cases[] = {
        {"keyboard w-key on", 0, 19, 1},       {"keyboard six-key on", 0, 20, 1},
        {"keyboard win-lock on", 0, 21, 1},    {"keyboard polling-rate 2", 0, 22, 2},
        {"keyboard polling-rate 4", 2, 0, 0},  {"keyboard w-key maybe", 2, 0, 0},
        {"keyboard repeat-delay 3", 0, 0, 0},  {"keyboard repeat-delay 9", 2, 0, 0},
        {"keyboard audio-mode 7", 2, 0, 0},    {"keyboard frobnicate", 2, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        std::string out;
        EXPECT_EQ(run(c.args, out), c.status);
        if (c.byte) {
            EXPECT_EQ(area("config")[c.byte], c.value);
        }
    }
    const Json::Value shown = json("keyboard show");
    EXPECT_EQ(shown["settings"]["repeat-delay"].asInt(), 3);
    // The setting of 3 accepted above is reported as a delay of 1000 ms.
    EXPECT_EQ(shown["settings"]["repeatDelayMs"].asInt(), 1000);
    EXPECT_TRUE(shown["settings"]["w-key"].asBool());
}

TEST_F(VizorctlKeyboard, ALightButtonInTheCustomEffectWritesItsGroupBlock) {
    // The chosen effect number appears as the second entry of the settings record.
    ASSERT_EQ(json("keyboard light effect 20")["record"][1].asInt(), 20);
    std::string out;
    EXPECT_EQ(run("keyboard group 2", out), 0);
    EXPECT_EQ(run("keyboard light colour 0a0b0c", out), 0);
    const Json::Value clicked = json("keyboard group-key 64");
    const int light = clicked["keys"][kA]["light"].asInt();
    const std::vector<uint8_t> blocks = area("profileBlocks");
    // Group 2's block starts at 2 × 512 and each light takes 3 bytes, so light 10 would give 1024
    // + 30 = 1054. The first and third bytes must hold the colour's 0x0A and 0x0C.
    const auto at = static_cast<size_t>(2 * 512 + 3 * light);
    ASSERT_GT(blocks.size(), at + 2);
    EXPECT_EQ(blocks[at], 0x0A);
    EXPECT_EQ(blocks[at + 2], 0x0C);
    EXPECT_EQ(clicked["light"]["customGroup"].asInt(), 2);
    // Outside the custom effect a click is refused.
    EXPECT_EQ(run("keyboard light effect 6", out), 0);
    // In effect 6, both a click on a key and a group fill exit 1.
    EXPECT_EQ(run("keyboard group-key 64", out), 1);
    EXPECT_EQ(run("keyboard group-fill bright", out), 1);
}

TEST_F(VizorctlKeyboard, AKeyOnAMacroSendsTheMacroImageBeforeTheKeyTable) {
    // Two macros; the second, with two events, is imported from a file as a user would.
    const fs::path file = dir / "burst.mac";
    // The file's second event releases what the first pressed, and both give their delays as
    // strings.
    std::ofstream(file) << R"({"MacroName":"burst","Guid":"1","Version":64,"Events":[)"
                        << R"({"Type":1,"Action":"down","Button":4,"Delay":"20"},)"
                        << R"({"Type":1,"Action":"up","Button":4,"Delay":"30"}]})";
    std::string out;
    ASSERT_EQ(run("keyboard macro add", out), 0);
    const Json::Value list = json("keyboard macro import '" + file.string() + "'");
    ASSERT_EQ(list["macros"].size(), 2u);
    EXPECT_EQ(list["macros"][1]["name"].asString(), "burst");
    EXPECT_EQ(json("keyboard macro show 1")["events"].size(), 2u);

    const Json::Value shown = json("keyboard key 64 macro 1");
    const int slot = shown["keys"][kA]["slot"].asInt();
    const std::vector<uint8_t> macro = area("macro");
    ASSERT_GT(macro.size(), 4u);
    EXPECT_EQ(macro[0], 0xAA) << "the image's header";
    // 16 + 6 + 4 × 2 = 30 bytes: only the imported macro is in the image, not the empty one added
    // first.
    EXPECT_EQ(macro[2], 16 + 6 + 4 * 2) << "only the macro the keys use, two events";
    const std::vector<uint8_t> table = area("keyTable");
    ASSERT_GT(table.size(), static_cast<size_t>(3 * slot + 2));
    EXPECT_EQ(table[3 * slot], 0x70) << "a macro assignment";
    EXPECT_EQ(table[3 * slot + 1], 0) << "naming the image's first (only) macro";
    // The second key table gets the same macro assignment.
    EXPECT_EQ(area("altKeyTable")[3 * slot], 0x70);

    // The macro in use is deleted only when asked twice; the key goes back to its default.
    EXPECT_EQ(run("keyboard macro delete 1", out), 1);
    EXPECT_EQ(json("keyboard macro list")["macros"].size(), 2u);
    ASSERT_EQ(json("keyboard macro delete 1 --yes")["macros"].size(), 1u);
    EXPECT_EQ(json("keyboard show")["keys"][kA]["assignment"].asString(), "0x200004");
    // The key's assignment is back to "0x200004", whose first byte is 0x20.
    EXPECT_EQ(area("keyTable")[3 * slot], 0x20) << "sent again without the macro";
    // Index 7 does not exist among the macros left, and that is a usage error, exit 2.
    EXPECT_EQ(run("keyboard macro show 7", out), 2);
}

TEST_F(VizorctlKeyboard, TheAudioEffectStreamsItsFrameIntoTheStateFile) {
    std::string out;
    ASSERT_EQ(run("keyboard audio-colour bg 400080", out), 0);
    ASSERT_EQ(run("keyboard light brightness 4", out), 0);
    const Json::Value shown = json("keyboard light effect 29");
    // Effect 29 appears in the record as 0xFE.
    EXPECT_EQ(shown["record"][1].asInt(), 0xFE);
    const int light = shown["keys"][kA]["light"].asInt();
    const Json::Value preview = json("light preview keyboard --ms 100");
    EXPECT_GT(preview["streamed"].asInt(), 0);
    const std::vector<uint8_t> streamed = area("light");
    ASSERT_GT(streamed.size(), static_cast<size_t>(3 * light + 2));
    // The streamed bytes follow value × 255 >> 8: 0x40 gives 64 × 255 >> 8 = 63 = 0x3F, and 0x80
    // gives 127 = 0x7F.
    EXPECT_EQ(streamed[static_cast<size_t>(3 * light)], 0x3F);
    EXPECT_EQ(streamed[static_cast<size_t>(3 * light + 2)], 0x7F);
}

TEST_F(VizorctlKeyboard, TheExternalColourIsStreamedInEffect30) {
    std::string out;
    ASSERT_EQ(run("keyboard light effect 30", out), 0);
    const Json::Value shown = json("keyboard external-colour 102030");
    EXPECT_EQ(shown["externalColour"].asString(), "#102030");
    const int light = shown["keys"][kA]["light"].asInt();
    const std::vector<uint8_t> streamed = area("light");
    ASSERT_GT(streamed.size(), static_cast<size_t>(3 * light + 2));
    ASSERT_EQ(shown["light"]["brightness"].asInt(), 4);  // alpha 255: value x 255 >> 8
    // With the same rule, 0x10, 0x20 and 0x30 become 16 × 255 >> 8 = 15 (0x0F), 31 (0x1F) and 47
    // (0x2F).
    EXPECT_EQ(streamed[static_cast<size_t>(3 * light)], 0x0F);
    EXPECT_EQ(streamed[static_cast<size_t>(3 * light + 1)], 0x1F);
    EXPECT_EQ(streamed[static_cast<size_t>(3 * light + 2)], 0x2F);
}

TEST_F(VizorctlKeyboard, ANotifiedKeyLightsItsKeyInThePreview) {
    std::string out;
    ASSERT_EQ(run("keyboard light effect 7", out), 0);
    ASSERT_EQ(run("keyboard light brightness 4", out), 0);
    const int slot = json("keyboard show")["keys"][kA]["slot"].asInt();
    char notify[32];
    // The notification code is 0x500 plus the key's slot, sent at 32 ms into the 200 ms preview.
    std::snprintf(notify, sizeof notify, "0x%x@32", 0x500 + slot);
    const Json::Value preview = json(std::string("light preview keyboard --ms 200 --notify ") + notify);
    const Json::Value& frames = preview["frames"];
    ASSERT_FALSE(frames.empty());
    const Json::Value& last = frames[frames.size() - 1];
    EXPECT_GE(last["t"].asInt(), 32);
    EXPECT_EQ(last["leds"][kA][3].asInt(), 254);  // held: level 255
    // Only the notified key lights: the next key in the list stays at 0.
    EXPECT_EQ(last["leds"][kA + 1][3].asInt(), 0);
    // Without the simulator there is nothing to notify.
    EXPECT_EQ(run("light preview keyboard --ms 10 --notify 0x505", out), 2);
}

TEST_F(VizorctlKeyboard, AKeyAssignmentGoesToBothKeyTablesAtItsSlot) {
    const Json::Value shown = json("keyboard key 64 keyboard ctrl+c");
    // The assignment string gives the three table bytes in order: "0x200106" is 0x20, 0x01, 0x06.
    EXPECT_EQ(shown["keys"][kA]["assignment"].asString(), "0x200106");
    const auto slot = static_cast<size_t>(shown["keys"][kA]["slot"].asInt());
    const std::vector<uint8_t> table = area("keyTable");
    const std::vector<uint8_t> alt = area("altKeyTable");
    const std::vector<uint8_t> layout = area("keyLayout");
    // 170 keys of 3 bytes each need 510 bytes. Both tables must match as a whole.
    ASSERT_GE(table.size(), 510u);
    EXPECT_EQ(table, alt);
    for (size_t k = 0; k < 170; ++k) {
        SCOPED_TRACE(k);
        const std::vector<uint8_t> at(table.begin() + static_cast<long>(3 * k), table.begin() + static_cast<long>(3 * k + 3));
        if (k == slot)
            EXPECT_EQ(at, (std::vector<uint8_t>{0x20, 0x01, 0x06}));
        else  // every other key as wired
            EXPECT_EQ(at, std::vector<uint8_t>(layout.begin() + static_cast<long>(3 * k), layout.begin() + static_cast<long>(3 * k + 3)));
    }
    std::string out;
    // DPI and recoil functions are refused for the keyboard, and index 170 is past the last key
    // (169). All exit 2.
    EXPECT_EQ(run("keyboard key 64 dpi up", out), 2);
    EXPECT_EQ(run("keyboard key 64 recoil 1", out), 2);
    EXPECT_EQ(run("keyboard key 170 default", out), 2);
    EXPECT_EQ(json("keyboard key 64 default")["keys"][kA]["assignment"].asString(), "0x200004");
    // Going back to default writes the third byte 0x04 of "0x200004" again.
    EXPECT_EQ(area("keyTable")[3 * slot + 2], 0x04);
}

TEST_F(VizorctlKeyboard, NoKeyboardIsExitOne) {
    std::string out;
    // With only a mouse simulated, keyboard commands exit 1. A "keyboard" with no subcommand is a
    // usage error, exit 2.
    EXPECT_EQ(run("keyboard show", out, "mouse-cable"), 1);
    EXPECT_EQ(run("keyboard w-key on", out, "mouse-cable"), 1);
    EXPECT_EQ(run("keyboard", out), 2);
}

TEST_F(VizorctlKeyboard, AudioSpectrumOfGeneratedFiles) {
    struct Case {
        const char* name;
        std::function<int16_t(size_t frame)> sample;
        int peakBin;  // -1: all zero
    };
    const Case cases[] = {
        {"tone 1875 Hz at 48 kHz stereo",
         [](size_t i) { return static_cast<int16_t>(std::lround(3000 * std::sin(2 * M_PI * 1875.0 * i / 48000))); }, 20},
        {"constant", [](size_t) { return int16_t{-1234}; }, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = dir / "tone.raw";
        {
            std::ofstream out(file, std::ios::binary);
            for (size_t i = 0; i < 1024; ++i)
                for (int channel = 0; channel < 2; ++channel) {
                    const int16_t v = c.sample(i);
                    // Each sample is written as 16-bit little-endian, and the same value goes to
                    // both channels.
                    out.put(static_cast<char>(v & 0xFF)).put(static_cast<char>((v >> 8) & 0xFF));
                }
        }
        const Json::Value root = json("audio spectrum '" + file.string() + "'");
        ASSERT_EQ(root["blocks"].size(), 2u);
        const Json::Value& bins = root["blocks"][0]["bins"];
        ASSERT_EQ(bins.size(), 500u);
        EXPECT_EQ(root["blocks"][0]["levels"].size(), 25u);
        int peak = -1, best = 0;
        // Bin 0 is skipped and only values above 0 count. A constant signal therefore leaves
        // `peak` at -1, even though its level is not zero.
        for (Json::ArrayIndex k = 1; k < bins.size(); ++k)
            if (bins[k].asInt() > best) {
                best = bins[k].asInt();
                peak = static_cast<int>(k);
            }
        EXPECT_EQ(peak, c.peakBin);
    }
    std::string out;
    // A missing input file exits 1, and an unknown audio subcommand exits 2.
    EXPECT_EQ(run("audio spectrum '" + (dir / "missing.raw").string() + "'", out), 1);
    EXPECT_EQ(run("audio wobble x", out), 2);
}

#endif
