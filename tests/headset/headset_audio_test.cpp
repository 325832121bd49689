/*
 * Tests HeadsetAudio against the simulated chip library, mostly through a table of cases. Each
 * case seeds store lines that make the simulator fail or answer oddly, shapes a
 * MemoryHeadsetProfile, and acts on an initialised HeadsetAudio. It then checks the object's
 * settings, the profile, the observed property calls and the values read back from the chip. The
 * table runner rebuilds the fixture for every row, so each case starts with an empty store and an
 * empty call list. Separate tests cover device choice at start-up, a short feature list, values
 * kept across two runs, and how the library path is resolved or refused.
 */
#include <functional>

#include "chip_fixture.h"
#include "headset/eq_presets.h"
#include "headset/headset_audio.h"

namespace vizor::test {
namespace {

// One table row. profile may be null. act receives the live call list so it can clear it between
// its own steps, and check sees only what act left there.
struct AudioCase {
    const char* name;
    std::vector<std::string> storeLines;               // failure switches
    std::function<void(MemoryHeadsetProfile&)> profile;  // before the audio object is made
    std::function<void(HeadsetAudio&, std::vector<PropertyCall>&)> act;  // calls cleared before
    std::function<void(const HeadsetAudio&, const MemoryHeadsetProfile&, const std::vector<PropertyCall>&,
                       const ChipLibrary&)>
        check;
};

// Keeps the writes whose property starts with prefix; rfind(prefix, 0) only tests position 0, so
// an empty prefix matches every write.
std::vector<PropertyCall> setsOf(const std::vector<PropertyCall>& calls, const std::string& prefix) {
    std::vector<PropertyCall> found;
    for (const auto& call : calls)
        if (call.set && call.property.rfind(prefix, 0) == 0) found.push_back(call);
    return found;
}

// Produces count distinct curve names, used to fill the profile up to its limit.
std::vector<std::string> names(int count) {
    std::vector<std::string> list;
    for (int i = 0; i < count; ++i) list.push_back("curve " + std::to_string(i));
    return list;
}

// Reads sliders 1 to kEqBandCount back from the chosen output device, so element i holds
// EQ_Slider(i+1); std::stoi throws on a non-numeric reply, which fails the test.
std::vector<int> chipBands(const ChipLibrary& library, const HeadsetAudio& audio) {
    std::vector<int> bands;
    for (int band = 1; band <= kEqBandCount; ++band) {
        std::string text;
        library.get(*audio.outputDevice(), "EQ_Slider" + std::to_string(band), text);
        bands.push_back(std::stoi(text));
    }
    return bands;
}

const AudioCase kCases[] = {
    {"a preset writes ten bands", {}, nullptr,
     [](HeadsetAudio& audio, auto&) { audio.applyEqType(5); },
     [](const HeadsetAudio& audio, const MemoryHeadsetProfile& profile, const auto& calls, const auto&) {
         // Preset 5 must produce one write per slider, in slider order and all of value 0, plus a
         // single Enable_EQ_GFX write.
         auto bands = setsOf(calls, "EQ_Slider");
         ASSERT_EQ(bands.size(), 10u);
         for (int i = 0; i < 10; ++i) {
             EXPECT_EQ(bands[i].property, "EQ_Slider" + std::to_string(i + 1));
             EXPECT_EQ(bands[i].value, "0");
         }
         EXPECT_EQ(setsOf(calls, "Enable_EQ_GFX").size(), 1u);
         EXPECT_EQ(audio.settings().eqType, 5);
         EXPECT_EQ(profile.settings.eqType, 5);
     }},
    {"a band moved in a preset writes that band only and switches to custom", {}, nullptr,
     [](HeadsetAudio& audio, auto& calls) {
         audio.applyEqType(3);
         calls.clear();
         // The band index is 0-based: band 4 goes out as EQ_Slider5 with value 6.
         audio.setBand(4, 6);
     },
     [](const HeadsetAudio& audio, const MemoryHeadsetProfile&, const auto& calls, const auto& library) {
         // With an empty prefix, this allows exactly one write of any kind, so switching to custom
         // must send nothing else.
         auto written = setsOf(calls, "");
         ASSERT_EQ(written.size(), 1u);
         EXPECT_EQ(written[0].property, "EQ_Slider5");
         EXPECT_EQ(written[0].value, "6");
         EXPECT_EQ(audio.settings().eqType, kCustomEqPreset);
         EXPECT_EQ(audio.selectedCurve(), -1);
         EXPECT_TRUE(audio.customLayoutEnabled());
         // The chip keeps preset 3's other nine bands; only index 4 becomes 6.
         auto expected = presetBands(3);
         expected[4] = 6;
         EXPECT_EQ(chipBands(library, audio), expected);
     }},
    {"a microphone level goes out as a float on all channels", {}, nullptr,
     [](HeadsetAudio& audio, auto&) { EXPECT_TRUE(audio.setMicLevel(35)); },
     [](const HeadsetAudio& audio, const MemoryHeadsetProfile& profile, const auto& calls, const auto&) {
         auto written = setsOf(calls, "VolumeScalarControl");
         ASSERT_EQ(written.size(), 1u);
         // 35 goes out as 0.35, the level divided by 100, with one write on kAllChannels.
         EXPECT_EQ(written[0].value, "0.35");
         EXPECT_EQ(written[0].channel, kAllChannels);
         EXPECT_EQ(profile.settings.micInValue, 35);
         // The dB text follows: −12 + 0.35 × 24.
         EXPECT_EQ(audio.microphoneRange().level, "-3.60");
     }},
    {"a failing mute leaves the profile unchanged", {"fail\tMuteControl"},
     [](MemoryHeadsetProfile& profile) { profile.settings.micInSelect = 1; },
     [](HeadsetAudio& audio, auto&) { EXPECT_FALSE(audio.toggleMic()); },
     [](const HeadsetAudio& audio, const MemoryHeadsetProfile& profile, const auto&, const auto&) {
         // With MuteControl failing, toggleMic returns false and micInSelect stays 1 in both the
         // object and the profile.
         EXPECT_EQ(audio.settings().micInSelect, 1);
         EXPECT_EQ(profile.settings.micInSelect, 1);
     }},
    {"a 21st curve is refused", {}, [](MemoryHeadsetProfile& profile) { profile.names = names(20); },
     [](HeadsetAudio& audio, auto&) { EXPECT_EQ(audio.saveCustomEq("one more"), -1); },
     [](const HeadsetAudio& audio, const MemoryHeadsetProfile& profile, const auto&, const auto&) {
         // With twenty names already stored, saving returns -1 and neither list grows.
         EXPECT_EQ(profile.names.size(), 20u);
         EXPECT_EQ(audio.customNames().size(), 20u);
     }},
    {"a duplicate name in other case gives its message", {},
     [](MemoryHeadsetProfile& profile) { profile.names = {"Night Raid"}; },
     [](HeadsetAudio& audio, auto&) {
         // Names are compared without regard to case, so "NIGHT raid" matches "Night Raid": the
         // save returns 0 and exactly one duplicate message is queued.
         EXPECT_EQ(audio.saveCustomEq("NIGHT raid"), 0);
         EXPECT_EQ(audio.takeMessages(), std::vector<std::string>{std::string(kDuplicateCurveNameText)});
     },
     [](const HeadsetAudio&, const MemoryHeadsetProfile& profile, const auto&, const auto&) {
         EXPECT_EQ(profile.names, std::vector<std::string>{"Night Raid"});
     }},
    {"deleting the last curve leaves the chip on preset 1", {},
     [](MemoryHeadsetProfile& profile) {
         // A single custom curve is selected, so deleting it leaves no custom curve to fall back
         // to.
         profile.names = {"only"};
         profile.curves[0] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
         profile.settings.eqType = kCustomEqPreset;
     },
     [](HeadsetAudio& audio, auto&) {
         audio.applyEqType(kCustomEqPreset);
         EXPECT_TRUE(audio.deleteCustomEq());
     },
     [](const HeadsetAudio& audio, const MemoryHeadsetProfile& profile, const auto&, const auto& library) {
         // After the delete, the object, the profile, the chip sliders and bands() all agree on
         // preset 1.
         EXPECT_EQ(audio.settings().eqType, 1);
         EXPECT_EQ(profile.settings.eqType, 1);
         EXPECT_TRUE(profile.names.empty());
         EXPECT_EQ(chipBands(library, audio), presetBands(1));
         EXPECT_EQ(audio.bands(), presetBands(1));
     }},
    {"deleting a curve among others plays curve 0", {},
     [](MemoryHeadsetProfile& profile) {
         // Deleting curve 0 of two moves "second" to index 0, and its all-2 bands must then be on
         // the chip.
         profile.names = {"first", "second"};
         profile.curves[0] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
         profile.curves[1] = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2};
         profile.settings.eqType = kCustomEqPreset;
         profile.settings.customEqSelectIndex = 0;
     },
     [](HeadsetAudio& audio, auto&) {
         audio.applyEqType(kCustomEqPreset);
         EXPECT_TRUE(audio.deleteCustomEq());
     },
     [](const HeadsetAudio& audio, const MemoryHeadsetProfile& profile, const auto&, const auto& library) {
         EXPECT_EQ(profile.names, std::vector<std::string>{"second"});
         EXPECT_EQ(audio.selectedCurve(), 0);
         EXPECT_EQ(chipBands(library, audio), std::vector<int>(10, 2));
     }},
    {"a failing GetAAMaxVol skips the monitoring reads", {"fail\tGetAAMaxVol"}, nullptr,
     [](HeadsetAudio& audio, auto&) { audio.readState(); },
     [](const HeadsetAudio& audio, const MemoryHeadsetProfile&, const auto& calls, const auto&) {
         // With GetAAMaxVol failing, monitoring is marked absent and no other property containing
         // AA is touched, while the microphone range is still read.
         EXPECT_FALSE(audio.monitorRange().present);
         for (const auto& call : calls) {
             // The failing read itself is allowed; every other call must avoid the monitoring
             // properties.
             if (call.property == "GetAAMaxVol") continue;
             EXPECT_EQ(call.property.find("AA"), std::string::npos) << call.property;
         }
         EXPECT_TRUE(audio.microphoneRange().present);
     }},
    {"the monitoring level is set on channel 0 and read back on channel 1", {}, nullptr,
     [](HeadsetAudio& audio, auto&) { EXPECT_TRUE(audio.setMonitorLevel(50)); },
     [](const HeadsetAudio& audio, const MemoryHeadsetProfile& profile, const auto& calls, const auto&) {
         // One write of 50 on channel 0; the very last call of all must be an AAVolumeControl read
         // on channel 1, and the monitor maximum text must read 0.00.
         auto written = setsOf(calls, "AAVolumeScalarControl");
         ASSERT_EQ(written.size(), 1u);
         EXPECT_EQ(written[0].channel, 0);
         ASSERT_FALSE(calls.empty());
         EXPECT_EQ(calls.back().property, "AAVolumeControl");
         EXPECT_EQ(calls.back().channel, 1);
         EXPECT_EQ(profile.settings.micMonitorValue, 50);
         EXPECT_EQ(audio.monitorRange().maximum, "0.00");
     }},
    {"a voice effect is written 0-based and turning it on clears the echo", {}, nullptr,
     [](HeadsetAudio& audio, auto&) {
         // toggleMagic is expected to write Enable_MAGICVOICE 1 and then Enable_MICECHO 0;
         // selectMagic(3) writes 2, while the profile keeps 3.
         audio.toggleMagic();
         audio.selectMagic(3);
     },
     [](const HeadsetAudio&, const MemoryHeadsetProfile& profile, const auto& calls, const auto&) {
         auto written = setsOf(calls, "");
         ASSERT_EQ(written.size(), 3u);
         EXPECT_EQ(written[0].property, "Enable_MAGICVOICE");
         EXPECT_EQ(written[0].value, "1");
         EXPECT_EQ(written[1].property, "Enable_MICECHO");
         EXPECT_EQ(written[1].value, "0");
         EXPECT_EQ(written[2].property, "MagicVoice_Selection");
         EXPECT_EQ(written[2].value, "2");
         EXPECT_EQ(profile.settings.magicEnable, 1);
         EXPECT_EQ(profile.settings.magicType, 3);
     }},
    {"an unterminated or non-numeric reply leaves the setting as it was",
     {"unterminated\tVolumeScalarControl", "2/MuteControl/*\tmaybe"}, nullptr,
     [](HeadsetAudio& audio, auto&) {
         // One store line makes VolumeScalarControl replies unterminated, the other gives
         // MuteControl the non-numeric reply maybe; neither may change the stored values.
         const auto before = audio.settings();
         audio.readState();
         EXPECT_EQ(audio.settings().micInValue, before.micInValue);
         EXPECT_EQ(audio.settings().micInSelect, before.micInSelect);
     },
     [](const HeadsetAudio&, const MemoryHeadsetProfile&, const auto& calls, const auto&) {
         // Each matching call overwrites refused, so the last VolumeScalarControl call decides:
         // its result must be kChipReplyUnreadable.
         bool refused = false;
         for (const auto& call : calls)
             if (call.property == "VolumeScalarControl") refused = call.result == kChipReplyUnreadable;
         EXPECT_TRUE(refused);
     }},
};

// Empty subclass, so the table test and the start-up tests share ChipFixture under their own suite
// name.
class HeadsetAudioCases : public ChipFixture {};

TEST_F(HeadsetAudioCases, TableThroughTheSimulatedLibrary) {
    for (const auto& item : kCases) {
        SCOPED_TRACE(item.name);
        // TearDown followed by SetUp gives each row a new folder, store file and environment
        // variable, as if it were its own test.
        TearDown();
        SetUp();
        calls.clear();
        auto library = loadLibrary();
        ASSERT_TRUE(library);
        MemoryHeadsetProfile profile;
        if (item.profile) item.profile(profile);
        HeadsetAudio audio(library.get(), profile);
        audio.initialise();
        ASSERT_TRUE(audio.outputDevice());
        // Switches go in after start-up, so initialisation itself runs clean.
        writeStoreLines(item.storeLines);
        // Messages and calls from start-up are discarded, so act and check see only their own.
        audio.takeMessages();
        calls.clear();
        item.act(audio, calls);
        item.check(audio, profile, calls, *library);
    }
}

// Start-up must pick the type 1 output and type 2 microphone records, read the output features
// without any message, and take the initial levels from the simulator.
TEST_F(HeadsetAudioCases, InitialisationChoosesDevicesReadsFeaturesAndState) {
    auto library = loadLibrary();
    MemoryHeadsetProfile profile;
    HeadsetAudio audio(library.get(), profile);
    audio.initialise();
    ASSERT_TRUE(audio.outputDevice());
    EXPECT_EQ(audio.outputDevice()->type, 1);  // type 1 wins over the type 4 listed first
    ASSERT_TRUE(audio.microphoneDevice());
    EXPECT_EQ(audio.microphoneDevice()->type, 2);
    EXPECT_TRUE(audio.outputFeatures().read);
    EXPECT_EQ(audio.outputFeatures().item4, 1);
    EXPECT_TRUE(audio.takeMessages().empty());
    EXPECT_EQ(audio.microphoneRange().maximum, "12.00");
    EXPECT_EQ(audio.settings().micInValue, 50);
    EXPECT_EQ(audio.settings().micInSelect, 1);
    EXPECT_EQ(audio.settings().micMonitorSelect, 0);  // monitoring starts muted
    EXPECT_EQ(audio.settings().micMonitorValue, 30);
}

TEST_F(HeadsetAudioCases, ShortFeatureListAndFailingChecksAtStartUp) {
    // GetSupportFeature answers with only three items, and every RFX_ROOMSIZE call fails.
    writeStoreLines({"2/GetSupportFeature/*\t1,2,3", "fail\tRFX_ROOMSIZE"});
    auto library = loadLibrary();
    MemoryHeadsetProfile profile;
    HeadsetAudio audio(library.get(), profile);
    audio.initialise();
    auto messages = audio.takeMessages();
    // The short list yields kFeatureListFailed as the only message and leaves the microphone
    // features marked unread.
    EXPECT_EQ(messages, std::vector<std::string>{std::string(kFeatureListFailed)});
    EXPECT_FALSE(audio.microphoneFeatures().read);
    // A failing read is answered with a write of 0 (which fails here too, and is only logged).
    auto writes = setsOf(calls, "RFX_ROOMSIZE");
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].value, "0");
}

TEST_F(HeadsetAudioCases, ValuesSetInOneRunAreReadInTheNext) {
    {
        // The first run sits in its own scope, so its audio object and library are destroyed
        // before the store file is inspected.
        auto library = loadLibrary();
        MemoryHeadsetProfile profile;
        HeadsetAudio audio(library.get(), profile);
        audio.initialise();
        ASSERT_TRUE(audio.setMicLevel(70));
        audio.selectMagic(4);
    }
    // The level of 70 must be in the store file as 0.7000, where the second library finds it.
    EXPECT_NE(storeText().find("2/VolumeScalarControl/*\t0.7000"), std::string::npos) << storeText();
    auto library = loadLibrary();
    MemoryHeadsetProfile profile;
    HeadsetAudio audio(library.get(), profile);
    audio.readState();  // records not chosen yet: nothing read
    EXPECT_EQ(audio.settings().micInValue, 0);
    // Only after initialise has chosen the records does reading pick up 70.
    audio.initialise();
    EXPECT_EQ(audio.settings().micInValue, 70);
}

// A relative path in VIZOR_CHIP_LIBRARY is refused with an error mentioning absolute, and an
// absolute path to a missing file simply fails to load.
TEST(ChipLibraryPath, RelativeOrMissingLibraryGivesNoLibraryAndNoCrash) {
    ::setenv("VIZOR_CHIP_LIBRARY", "lib/libvizor_simchip.so", 1);
    std::string error;
    EXPECT_TRUE(chipLibraryPath(true, &error).empty());
    EXPECT_NE(error.find("absolute"), std::string::npos);
    EXPECT_FALSE(loadChipLibrary(true, &error));

    ::setenv("VIZOR_CHIP_LIBRARY", "/nowhere/libvizor_simchip.so", 1);
    EXPECT_FALSE(loadChipLibrary(true, &error));
    ::unsetenv("VIZOR_CHIP_LIBRARY");

    // Without a library the settings still work on the profile, and no call is made.
    MemoryHeadsetProfile profile;
    // With a null library, choices still land on the profile and bands() comes from presetBands,
    // while setMicLevel reports false.
    HeadsetAudio audio(nullptr, profile);
    audio.initialise();
    audio.applyEqType(7);
    audio.selectMagic(2);
    EXPECT_FALSE(audio.setMicLevel(40));
    EXPECT_EQ(profile.settings.eqType, 7);
    EXPECT_EQ(profile.settings.magicType, 2);
    EXPECT_EQ(audio.bands(), presetBands(7));
}

TEST(ChipLibraryPath, BareNameIsNeverHandedToTheLoader) {
    std::string error;
    // Even a bare file name passed straight to load is refused, with the same absolute-path
    // message.
    EXPECT_FALSE(ChipLibrary::load("libvizor_simchip.so", &error));
    EXPECT_NE(error.find("absolute"), std::string::npos);
}

// With no override, the resolved path must equal SIM_CHIP_LIBRARY_PATH.
TEST(ChipLibraryPath, BuildTreeLibraryIsFoundByDefault) {
    ::unsetenv("VIZOR_CHIP_LIBRARY");
    std::string error;
    std::string path = chipLibraryPath(true, &error);
    EXPECT_EQ(path, SIM_CHIP_LIBRARY_PATH) << error;
}

}  // namespace
}  // namespace vizor::test
