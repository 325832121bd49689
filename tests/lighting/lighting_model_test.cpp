// The lighting model's tables: parameter groups per light type and effect, same-mode mapping,
// the catalogue, the edit rules and the device frame.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "lighting/effect_catalogue.h"
#include "lighting/led_frame.h"
#include "lighting/light_edit.h"
#include "lighting/light_tables.h"
#include "lighting/parameter_table.h"
#include "lighting/sync_mapping.h"

namespace vizor {
namespace {

// Short names keep the case table readable as a grid; GroupState::keep is spelt out where it is
// used.
constexpr GroupState Y = GroupState::enabled;
constexpr GroupState N = GroupState::disabled;
constexpr GroupState H = GroupState::hidden;

struct GroupCase {
    LightType type;
    int index;
    GroupState colour, multi, brightness, speed, direction;
    // The expected sameModeVisible when the same-mode option is allowed.
    bool sameModeWhenAllowed;
};

TEST(ParameterTable, GroupsPerLightTypeAndIndex) {
    // Each row gives the expected state of the colour, multi-colour, brightness, speed and
    // direction groups. Index 40 on the pad yields an all-disabled view.
    const GroupCase cases[] = {
        {LightType::mouse, 0, Y, Y, Y, Y, Y, false},
        {LightType::mouse, 5, Y, Y, Y, Y, Y, false},
        {LightType::mouse, 1, N, N, Y, Y, N, false},
        {LightType::mouse, 3, Y, N, Y, N, N, false},
        {LightType::mouse, 6, Y, Y, Y, Y, N, false},
        {LightType::mouse, 10, N, N, N, N, N, false},
        {LightType::mouse, 13, N, N, N, N, N, false},
        {LightType::mouse, 11, Y, Y, Y, H, N, false},
        {LightType::mousePad, 0, Y, Y, Y, Y, Y, false},
        {LightType::mousePad, 1, N, N, Y, Y, N, true},
        {LightType::mousePad, 3, Y, N, Y, N, N, true},
        {LightType::mousePad, 4, Y, Y, Y, Y, N, true},
        {LightType::mousePad, 6, N, N, N, N, N, false},
        {LightType::mousePad, 8, N, N, N, N, N, true},
        {LightType::mousePad, 40, N, N, N, N, N, false},
        {LightType::headset, 2, Y, Y, Y, Y, N, true},
        {LightType::keyboard, 17, N, N, Y, H, N, false},
        {LightType::keyboard, 20, Y, N, Y, H, N, false},
        {LightType::keyboard, 28, N, N, N, N, N, false},
        {LightType::typeFive, 1, Y, N, Y, N, GroupState::keep, false},
    };
    for (const GroupCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << static_cast<int>(c.type) << " index " << c.index);
        const LightPanelView v = lightPanelView(c.type, c.index, true);
        EXPECT_EQ(v.colour, c.colour);
        EXPECT_EQ(v.multiColour, c.multi);
        EXPECT_EQ(v.brightness, c.brightness);
        EXPECT_EQ(v.speed, c.speed);
        EXPECT_EQ(v.direction, c.direction);
        EXPECT_EQ(v.sameModeVisible, c.sameModeWhenAllowed);
        // With the option disallowed, the same-mode control is hidden in every case.
        EXPECT_FALSE(lightPanelView(c.type, c.index, false).sameModeVisible);
    }
}

TEST(ParameterTable, DirectionLabelsAndKeyboardLayouts) {
    // Direction labels are text keys; the pad has none for index 0.
    EXPECT_EQ(lightPanelView(LightType::mouse, 0, false).directionTexts.first, "light_set_down_to_up_text");
    EXPECT_EQ(lightPanelView(LightType::keyboard, 3, false).directionTexts.first, "light_set_clockwise_text");
    EXPECT_EQ(lightPanelView(LightType::keyboard, 18, false).directionTexts.second, "light_set_inside_to_outside_text");
    EXPECT_TRUE(lightPanelView(LightType::mousePad, 0, false).directionTexts.first.empty());
    const LightPanelView audio = lightPanelView(LightType::keyboard, 29, false);
    // Keyboard effect 29 shows the audio layout and page 1 of the colour tab. Effect 17 shows the
    // zzcc layout, which effect 1 hides, and effect 20 shows the custom layout.
    EXPECT_EQ(audio.audioLayout, Y);
    EXPECT_EQ(audio.colourTabPage, 1);
    EXPECT_EQ(lightPanelView(LightType::keyboard, 17, false).zzccLayout, Y);
    EXPECT_EQ(lightPanelView(LightType::keyboard, 1, false).zzccLayout, H);
    EXPECT_EQ(lightPanelView(LightType::keyboard, 20, false).customLayout, Y);
}

TEST(SyncMapping, PadIndexThreeIsStaticEverywhere) {
    const auto shared = sharedEffectOf(LightType::mousePad, 3);
    ASSERT_TRUE(shared);
    // Pad index 3 and keyboard 6 are the same static effect. Keyboard 7 has no counterpart, and
    // off maps to mouse 10 and pad 8, the off indices in the engine tests.
    EXPECT_EQ(*shared, SharedEffect::staticColour);
    EXPECT_EQ(effectIndexFor(LightType::keyboard, *shared), 6);
    EXPECT_EQ(effectIndexFor(LightType::mouse, *shared), 3);
    EXPECT_EQ(effectIndexFor(LightType::headset, *shared), 3);
    EXPECT_FALSE(sharedEffectOf(LightType::keyboard, 7));
    EXPECT_EQ(effectIndexFor(LightType::mouse, SharedEffect::off), 10);
    EXPECT_EQ(effectIndexFor(LightType::mousePad, SharedEffect::off), 8);
    EXPECT_EQ(*sharedEffectOf(LightType::keyboard, 23), SharedEffect::blink);
}

class CatalogueTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A per-test directory named from the run's random seed and the test name, so tests do not
        // share files; TearDown deletes it.
        dir = std::filesystem::temp_directory_path() /
              ("vizor-catalogue-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string write(const std::string& name, const std::string& text) {
        const auto path = (dir / name).string();
        // The temporary stream is flushed and closed at the end of this statement, so the file is
        // complete before the path is returned.
        std::ofstream(path) << text;
        return path;
    }
    std::filesystem::path dir;
};

TEST_F(CatalogueTest, DeliveredCatalogueListsEachDevice) {
    EffectCatalogue pad;
    // Reads the shipped catalogue from the test data directory: nine pad effects with the sixth
    // hidden, and twelve mouse effects from the same file.
    ASSERT_TRUE(pad.load(std::string(VIZOR_TEST_DATA_DIR) + "/DefaultData/default_light.json", CatalogueType::mousePad));
    EXPECT_EQ(pad.size(), 9u);
    EXPECT_FALSE(pad.visible()[5]);
    EXPECT_EQ(pad.names()[3], "light_effect_static");
    EXPECT_FALSE(pad.zoneNames().empty());
    EffectCatalogue mouse;
    ASSERT_TRUE(mouse.load(std::string(VIZOR_TEST_DATA_DIR) + "/DefaultData/default_light.json", CatalogueType::mouse));
    EXPECT_EQ(mouse.size(), 12u);
}

TEST_F(CatalogueTest, MissingListKeepsThePreviousAndCodesAreBounded) {
    // The file has an empty first list and a four-entry second one whose last entry has no name;
    // loading it as mouse yields the four entries.
    const auto file = write("c.json", R"({"DefaultLightName": [[], [{"LightName": "a", "value": 0, "visible": true},
        {"LightName": "b", "value": 1, "visible": false}, {"LightName": "c", "value": 7}, {"value": 2}]]})");
    EffectCatalogue c;
    ASSERT_TRUE(c.load(file, CatalogueType::mouse));
    // Both failed loads, a type with no usable list and a missing file, return false and keep the
    // four entries already loaded.
    EXPECT_FALSE(c.load(file, CatalogueType::headset));
    EXPECT_FALSE(c.load((dir / "missing.json").string(), CatalogueType::mouse));
    ASSERT_EQ(c.size(), 4u);
    EXPECT_EQ(c.codeOf(2), 7);
    EXPECT_EQ(c.codeOf(4), 0);   // past the list: code(0)
    EXPECT_EQ(c.codeOf(-1), 0);
    // indexOfCode is the inverse lookup and gives -1 when no entry has the code.
    EXPECT_EQ(c.indexOfCode(7), 2);
    EXPECT_EQ(c.indexOfCode(9), -1);
    EXPECT_TRUE(c.visible()[2]);  // no "visible": listed
    EffectCatalogue empty;
    // An empty catalogue also answers 0.
    EXPECT_EQ(empty.codeOf(3), 0);
}

TEST_F(CatalogueTest, UserModeNamesFollowTheBuiltinEffects) {
    const auto file = write("quelt_light.config",
                            R"({"LightInfo": [[], [{"LightName": "Mine"}, {"LightName": "Party"}]]})");
    EffectCatalogue c;
    c.setEntries({"wave", "spectrum"}, {true, true}, {0, 1});
    c.loadUserNames(file, CatalogueType::mouse);
    // With 12 as the second argument, indices from 12 take user names in file order, so 13 is the
    // second name, "Party". Index 1 stays built-in, and 20, past both lists, is empty.
    EXPECT_EQ(c.displayName(13, 12), "Party");
    EXPECT_EQ(c.displayName(1, 12), "spectrum");
    EXPECT_EQ(c.displayName(20, 12), "");
}

TEST(LightEdit, ColourTextsAndClamps) {
    struct {
        std::string_view text;
        int value;
    } cases[] = {{"300", 255}, {"", 0}, {"-5", 0}, {"12", 12}, {"0255", 255}, {"abc", 0}, {" 7x", 7}};
    // Text is read as a leading decimal number clamped to 0-255. Leading zeros and a leading space
    // are accepted, trailing letters are ignored, and empty or non-numeric text gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(colourComponentFromText(c.text), c.value) << c.text;

    LightInfo info;
    info.multiColor = 1;
    // A colour edit clamps 300 to 255 and turns multi-colour off.
    info = applyLightEdit(info, LightControl::green, colourComponentFromText("300"));
    EXPECT_EQ(info.green, 255);
    EXPECT_EQ(info.multiColor, 0);
    // A palette value splits into its colour bytes, 0xFF102030 giving red 0x10 and blue 0x30, and
    // lightInfoColour packs them back into the same value.
    info = applyLightEdit(info, LightControl::palette, 0xFF102030);
    EXPECT_EQ(info.red, 0x10);
    EXPECT_EQ(info.blue, 0x30);
    EXPECT_EQ(lightInfoColour(info), 0xFF102030u);
    // Brightness clamps to 4 at the top; speed and colour clamp to 0 at the bottom.
    EXPECT_EQ(applyLightEdit(info, LightControl::brightness, 9).light, 4);
    EXPECT_EQ(applyLightEdit(info, LightControl::speed, -3).speed, 0);
    EXPECT_EQ(applyLightEdit(info, LightControl::red, -3).red, 0);
    // Choosing a preset swatch keeps the light sync, while editing a colour component clears it.
    EXPECT_FALSE(editClearsLightSync(LightControl::presetSwatch));
    EXPECT_TRUE(editClearsLightSync(LightControl::red));
}

TEST(LedFrameTest, OutsideIndicesAndDeviceFramePositions) {
    LedFrame frame(3);
    // Writes outside the frame are ignored, and reads there, negative indices included, give 0.
    frame.set(5, 1);
    EXPECT_EQ(frame.get(5), 0u);
    EXPECT_EQ(frame.get(-1), 0u);
    const uint64_t v = frame.version();
    frame.set(1, packLed({255, 128, 0}, 255));
    // A set inside the frame raises the version.
    EXPECT_GT(frame.version(), v);

    const std::vector<uint32_t> entries{packLed({255, 255, 255}, 128), packLed({10, 20, 30}, 255),
                                        packLed({1, 1, 1}, 255), packLed({9, 9, 9}, 255)};
    const std::vector<int> positions{0, 169, 170, 255};
    // Each entry's colour, scaled by its alpha, lands in three bytes from position * 3: 255 * 128
    // >> 8 = 127, and 10 * 255 >> 8 = 9.
    const auto bytes = buildDeviceFrame(entries, positions);
    EXPECT_EQ(bytes[0], 127);
    EXPECT_EQ(bytes[169 * 3], 9);  // 10 * 255 >> 8
    // 170 would reach past the buffer's last whole entry: skipped, as is 255.
    EXPECT_TRUE(std::all_of(bytes.begin() + 170 * 3, bytes.end(), [](uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace vizor
