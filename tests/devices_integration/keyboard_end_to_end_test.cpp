// The keyboard through the simulator and the real channel code: its connection read and key
// identification, settings and light records, custom colour blocks, host frames and key
// notifications.

#include <gtest/gtest.h>

#include "device_rig.h"
#include "devices/keyboard_config_record.h"
#include "input/keyboard_ui_keys.h"
#include "transport/command_codes.h"
#include "transport/result_codes.h"

using namespace vizor;
using namespace vizor::testing;
using namespace vizor::command;
namespace kr = vizor::keyboard_record;

namespace {

// Drives a simulated keyboard through the real channel code and checks what reaches its memory and
// what the device object reads back. Each test builds its own DeviceRig, connects with the helper
// below and then works through the CPellwickKeyboardDevice. The checks look at the command packets
// the simulator logged (byte 3 is the command code, byte 4 the length, bytes 5 and 6 a
// little-endian offset) and at the simulator's memory areas. Expected values are often taken from
// the simulator's own layout and light-byte tables, so the tests hold for whatever wiring the
// simulated keyboard carries.
constexpr int kA = 64;         // UI key "A"
constexpr int kNumPlus = 119;  // UI key "Num +"

// Waits until the device object exists and reports connected, then runs the connect timer so its
// reads are done before a test looks at the maps or the record.
void connect(DeviceRig& rig) {
    rig.start({SimModel::keyboard});
    ASSERT_TRUE(rig.settle([&] { return rig.keyboard() && rig.keyboard()->connected(); }));
    rig.advance(60ms);  // the connect timer
}

// The command codes sent to the keyboard, runs of the same code taken as one.
std::vector<uint8_t> codeRuns(const DeviceRig& rig) {
    // Consecutive packets with the same code become one entry, so a read sent in several chunks
    // counts once and the connect order can be compared directly.
    std::vector<uint8_t> out;
    for (const auto& p : rig.sim->commandPackets(SimModel::keyboard))
        if (out.empty() || out.back() != p[3])
            out.push_back(p[3]);
    return out;
}

std::vector<uint8_t> keyboardArea(const DeviceRig& rig, SimArea area) { return rig.sim->memory(SimModel::keyboard, area); }

// The device position whose layout bytes carry this UI key's factory code, read from the
// simulated keyboard's own memory.
int simPositionOf(const DeviceRig& rig, int uiKey) {
    // The layout holds 170 positions of 3 bytes each, read high byte first: position k uses bytes
    // 3k, 3k+1 and 3k+2. The first position whose 24-bit value equals the key's factory code wins,
    // and -1 means no match.
    const std::vector<uint8_t> layout = keyboardArea(rig, SimArea::keyLayout);
    const uint32_t code = keys::keyboardFactoryCodes()[static_cast<size_t>(uiKey)];
    for (int k = 0; k < 170; ++k) {
        const auto at = static_cast<size_t>(3 * k);
        if ((uint32_t{layout[at]} << 16 | uint32_t{layout[at + 1]} << 8 | layout[at + 2]) == code)
            return k;
    }
    return -1;
}

KeyboardConfigRecord simRecord(const DeviceRig& rig) {
    // Copies only the first r.size() bytes of the config area, so that area must be at least one
    // record long; this is the slot-0 record.
    const std::vector<uint8_t> config = keyboardArea(rig, SimArea::config);
    KeyboardConfigRecord r{};
    std::copy_n(config.begin(), r.size(), r.begin());
    return r;
}

}  // namespace

TEST(KeyboardEndToEnd, ConnectReadsInfoLayoutLightBytesThenTheRecord) {
    DeviceRig rig;
    connect(rig);
    const std::vector<uint8_t> expected{kBeginSequence, kReadDeviceInfo, kReadKeyLayout, kReadKeyByteTable,
                                        kEndSequence,   kReadConfig};
    // Cut to the expected length so that any traffic after the record read does not fail the
    // comparison.
    std::vector<uint8_t> runs = codeRuns(rig);
    runs.resize(std::min(runs.size(), expected.size()));
    EXPECT_EQ(runs, expected);
    // ReadConfig goes out twice, once for the active slot and once for that slot's record.
    EXPECT_EQ(rig.commandCount(SimModel::keyboard, kReadConfig), 2u);  // the slot, then its record
    EXPECT_EQ(rig.keyboard()->keyCountRead(), 170);
}

TEST(KeyboardEndToEnd, EveryUiKeyIsFoundWhereTheKeyboardWiredIt) {
    DeviceRig rig;
    connect(rig);
    const CPellwickKeyboardDevice& kb = *rig.keyboard();
    const std::vector<uint8_t> lights = keyboardArea(rig, SimArea::keyByteTable);
    // UI keys 0 to 125 are checked. Each must map to the position where the simulator's layout
    // carries its factory code, and its light byte must be the table byte at that position.
    for (int key = 0; key < 126; ++key) {
        SCOPED_TRACE(key);
        const int position = simPositionOf(rig, key);
        ASSERT_GE(position, 0);
        EXPECT_EQ(kb.keySlotMap()[static_cast<size_t>(key)], position);
        EXPECT_EQ(kb.keyLightMap()[static_cast<size_t>(key)], lights[static_cast<size_t>(position)]);
    }
}

TEST(KeyboardEndToEnd, OddKeyboardsFromTheirMemory) {
    struct Case {
        const char* name;
        std::function<void(Simulator&, int numPlusPosition)> change;
        int numPlusSlot;   // -1: the simulated position; 255: none
        int numPlusLight;  // -1: the simulated byte; 255: none
    };
    // Each case changes the simulated memory before connect, so the connect reads the altered
    // bytes. In the first case Num + loses its factory code, so both maps hold 255. In the second
    // its light byte of 200 is refused while the slot is still found. In the third the byte 169 is
    // accepted, the highest position among the 170.
    const Case cases[] = {
        {"no keypad plus", [](Simulator& s, int p) {
             s.writeMemory(SimModel::keyboard, SimArea::keyLayout, static_cast<size_t>(3 * p), {0x20, 0, 0});
         }, 255, 255},
        {"light byte past the frame", [](Simulator& s, int p) {
             s.writeMemory(SimModel::keyboard, SimArea::keyByteTable, static_cast<size_t>(p), {200});
         }, -1, 255},
        {"light byte 169", [](Simulator& s, int p) {
             s.writeMemory(SimModel::keyboard, SimArea::keyByteTable, static_cast<size_t>(p), {169});
         }, -1, 169},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeviceRig rig;
        // Looked up on the unchanged memory, before the case edits it, so the position still
        // points at where Num + was wired.
        const int position = simPositionOf(rig, kNumPlus);
        c.change(*rig.sim, position);
        connect(rig);
        const CPellwickKeyboardDevice& kb = *rig.keyboard();
        EXPECT_EQ(kb.keySlotMap()[kNumPlus], c.numPlusSlot < 0 ? position : c.numPlusSlot);
        const int light = keyboardArea(rig, SimArea::keyByteTable)[static_cast<size_t>(position)];
        EXPECT_EQ(kb.keyLightMap()[kNumPlus], c.numPlusLight < 0 ? light : c.numPlusLight);
        EXPECT_EQ(kb.keySlotMap()[kA], simPositionOf(rig, kA));  // the others stay found
    }
}

TEST(KeyboardEndToEnd, AKeyCountTheChannelRefusesEndsTheReadBeforeTheLayout) {
    DeviceRig rig;
    // Byte 5 of the device info is the key count: with 171 keys, 3 x 171 = 513 layout bytes, more
    // than the 512 the channel takes, so the layout read is never started.
    rig.sim->writeMemory(SimModel::keyboard, SimArea::deviceInfo, 5, {171});  // 3 x 171 > 512
    connect(rig);
    std::vector<uint8_t> runs = codeRuns(rig);
    runs.resize(std::min<size_t>(runs.size(), 3));
    // No layout, no light bytes, no EndSequence: straight on to the configuration.
    EXPECT_EQ(runs, (std::vector<uint8_t>{kBeginSequence, kReadDeviceInfo, kReadConfig}));
    EXPECT_EQ(rig.commandCount(SimModel::keyboard, kEndSequence), 0u);
    // With no layout read, no UI key gets a position.
    for (int slot : rig.keyboard()->keySlotMap())
        EXPECT_EQ(slot, keys::kNoPosition);
}

TEST(KeyboardEndToEnd, ASettingsEditWritesTheWholeRecordWithTheProfilesLight) {
    DeviceRig rig;
    connect(rig);
    CPellwickKeyboardDevice& kb = *rig.keyboard();
    // The light fields are stored in the profile before any edit. Every settings write must then
    // carry the profile's effect 7 and red 0x12, while the record's speed byte is expected to be 0
    // even though the profile speed is 4.
    LightInfo light = rig.keyboardProfile->lightInfo();
    light.selectItem = 7;
    light.speed = 4;
    light.red = 0x12;
    rig.keyboardProfile->storeLightInfo(light);
    // Only the packet log is cleared, so the WriteConfig counts below cover just these edits.
    rig.sim->clearRecords();
    struct Case {
        KeyboardSetting setting;
        int value;
        size_t byte;
    };
    // The edits run in order on the same record, so each one is checked while the earlier flags
    // are still set.
    for (const Case& c : {Case{KeyboardSetting::wKey, 1, kr::kWFlag}, Case{KeyboardSetting::sixKey, 1, kr::kKey6Flag},
                          Case{KeyboardSetting::winLock, 1, kr::kWinFlag},
                          Case{KeyboardSetting::pollingRate, 2, kr::kPollingRate}}) {
        SCOPED_TRACE(c.byte);
        ASSERT_TRUE(kb.editSetting(c.setting, c.value));
        EXPECT_EQ(kb.lastWriteResult(), kOk);
        const KeyboardConfigRecord r = simRecord(rig);
        EXPECT_EQ(r[c.byte], c.value);
        EXPECT_EQ(r[kr::kEffect], 7);
        EXPECT_EQ(r[kr::kSpeed], 0);
        EXPECT_EQ(r[kr::kRed], 0x12);
    }
    // Each edit went out as one 34-byte record at slot 0.
    for (const auto& p : rig.sim->commandPackets(SimModel::keyboard))
        if (p[3] == kWriteConfig) {
            EXPECT_EQ(p[4], kKeyboardRecordSize);
            // Bytes 5 and 6 are the little-endian offset, and every write goes to slot 0.
            EXPECT_EQ(p[5] | p[6] << 8, 0);
        }
    EXPECT_EQ(rig.commandCount(SimModel::keyboard, kWriteConfig), 4u);
    // Out of range: refused, nothing sent.
    EXPECT_FALSE(kb.editSetting(KeyboardSetting::pollingRate, 4));
    EXPECT_EQ(rig.commandCount(SimModel::keyboard, kWriteConfig), 4u);
    // Repeat settings stay in the profile.
    ASSERT_TRUE(kb.editSetting(KeyboardSetting::repeatDelay, 3));
    EXPECT_EQ(rig.keyboardProfile->saved().settings.repeatDelay, 3);
    EXPECT_EQ(rig.commandCount(SimModel::keyboard, kWriteConfig), 4u);
}

TEST(KeyboardEndToEnd, ARefusedRecordIsReportedNotTakenForSuccess) {
    DeviceRig rig;
    connect(rig);
    CPellwickKeyboardDevice& kb = *rig.keyboard();
    // Makes the keyboard answer one packet with an FF status. editSetting still returns true, and
    // the refusal shows only in lastWriteResult.
    rig.sim->injectFault(SimModel::keyboard, SimFault{SimFault::Kind::statusFF, 0, 0x55, true, 0, 1, 1});
    EXPECT_TRUE(kb.editSetting(KeyboardSetting::wKey, 1));
    EXPECT_EQ(kb.lastWriteResult(), kStatusFF);
    EXPECT_EQ(kb.writeConfiguration(0, 0), kOk);  // the next one goes through
}

TEST(KeyboardEndToEnd, ALightClickInTheCustomEffectWritesTheGroupBlock) {
    DeviceRig rig;
    connect(rig);
    CPellwickKeyboardDevice& kb = *rig.keyboard();
    // Custom colour blocks are written only while the custom effect is selected, so it is chosen
    // first.
    ASSERT_EQ(kb.editLight(LightControl::effect, kCustomEffect), kOk);
    ASSERT_TRUE(kb.selectCustomGroup(2));
    EXPECT_EQ(simRecord(rig)[kr::kCustomGroup], 2);
    // The palette value is packed as alpha then RGB: 0xFF0A0B0C gives the colour 0A 0B 0C, and the
    // profile keeps alpha 255.
    ASSERT_EQ(kb.editLight(LightControl::palette, 0xFF0A0B0C), kOk);
    rig.sim->clearRecords();
    ASSERT_TRUE(kb.clickLightButton(kA));
    EXPECT_EQ(kb.lastWriteResult(), kOk);
    const std::vector<uint8_t> blocks = keyboardArea(rig, SimArea::profileBlocks);
    // Each group block is 512 bytes and each light byte selects a 3-byte RGB triple, so key A in
    // group 2 lies at 1024 + 3 x its light byte.
    const auto at = static_cast<size_t>(2 * 512 + 3 * kb.keyLightMap()[kA]);
    EXPECT_EQ((std::vector<uint8_t>(blocks.begin() + static_cast<long>(at), blocks.begin() + static_cast<long>(at) + 3)),
              (std::vector<uint8_t>{0x0A, 0x0B, 0x0C}));
    // The block went in chunks at 1024 onwards, and the group is kept in the profile.
    const auto packets = rig.sim->commandPackets(SimModel::keyboard);
    ASSERT_FALSE(packets.empty());
    EXPECT_EQ(packets.front()[3], kWriteProfileBlock);
    // The first chunk's offset is 2 x 512 = 1024, the start of group 2's block.
    EXPECT_EQ(packets.front()[5] | packets.front()[6] << 8, 1024);
    EXPECT_EQ(rig.keyboardProfile->saved().groups.at(2)[kA], (LedColor{0x0A, 0x0B, 0x0C, 255}));

    // Outside the custom effect a click does nothing.
    ASSERT_EQ(kb.editLight(LightControl::effect, 6), kOk);
    rig.sim->clearRecords();
    EXPECT_FALSE(kb.clickLightButton(kA));
    EXPECT_EQ(rig.commandCount(SimModel::keyboard, kWriteProfileBlock), 0u);
}

TEST(KeyboardEndToEnd, AGroupPastSixteenBitOffsetsIsRefusedAndNeverLandsOnGroupZero) {
    DeviceRig rig;
    connect(rig);
    CPellwickKeyboardDevice& kb = *rig.keyboard();
    ASSERT_EQ(kb.editLight(LightControl::effect, kCustomEffect), kOk);
    const std::vector<uint8_t> before = keyboardArea(rig, SimArea::profileBlocks);
    rig.sim->clearRecords();
    // Group 128 starts at 128 x 512 = 65536, which does not fit a 16-bit offset and would wrap to
    // 0, the start of group 0. The selection returns true, but the write is refused as
    // kInvalidRequest and the block memory stays unchanged.
    ASSERT_TRUE(kb.selectCustomGroup(128));  // 128 x 512 = 65536
    EXPECT_EQ(kb.lastWriteResult(), kInvalidRequest);
    EXPECT_EQ(rig.commandCount(SimModel::keyboard, kWriteProfileBlock), 0u);
    EXPECT_EQ(keyboardArea(rig, SimArea::profileBlocks), before);
}

TEST(KeyboardEndToEnd, TheAudioEffectTellsTheKeyboardHostFramesAndStreamsThem) {
    DeviceRig rig;
    connect(rig);
    CPellwickKeyboardDevice& kb = *rig.keyboard();
    // A background of R 0x40, B 0x80 is set before the effect, so a silent frame shows only this
    // colour.
    AudioLightInfo audio = kb.audioLightInfo();
    audio.bkColorR = 0x40;
    audio.bkColorG = 0x00;
    audio.bkColorB = 0x80;
    kb.setAudioLightInfo(audio);
    ASSERT_EQ(kb.editLight(LightControl::brightness, 4), kOk);
    ASSERT_EQ(kb.editLight(LightControl::effect, kAudioEffect), kOk);
    // The audio effect is not stored as its own index: the record gets the host-frames code, and
    // the keyboard then shows frames streamed from the host.
    EXPECT_EQ(simRecord(rig)[kr::kEffect], kHostFramesCode);
    EXPECT_TRUE(kb.lightStreamActive());
    // In silence every key shows the background colour; the push streams it.
    ASSERT_TRUE(rig.settle([&] { return (kb.ledFrame().get(kA) & 0xFFFFFF) == 0x800040; }));
    kb.pushLightFrame();
    const std::vector<uint8_t> light = keyboardArea(rig, SimArea::light);
    const auto at = static_cast<size_t>(3 * kb.keyLightMap()[kA]);
    // At brightness 4 the streamed bytes are 0x3F, 0x00, 0x7F rather than the background's 0x40
    // and 0x80, and they land at 3 x the key's light byte in the light area.
    EXPECT_EQ((std::vector<uint8_t>(light.begin() + static_cast<long>(at), light.begin() + static_cast<long>(at) + 3)),
              (std::vector<uint8_t>{0x3F, 0x00, 0x7F}));
    // Reading 0xFE back keeps the effect.
    ASSERT_TRUE(kb.readConfiguration());
    EXPECT_EQ(kb.getLightInfo().selectItem, kAudioEffect);
}

TEST(KeyboardEndToEnd, AnUnchangedHostFrameIsStreamedAgainOnlyNowAndThen) {
    DeviceRig rig;
    connect(rig);
    CPellwickKeyboardDevice& kb = *rig.keyboard();
    ASSERT_EQ(kb.editLight(LightControl::effect, kAudioEffect), kOk);
    AudioLightInfo audio = kb.audioLightInfo();
    audio.bkColorR = 0x40;
    kb.setAudioLightInfo(audio);
    // Waits for the new background to show in the frame, so the first push below streams a frame
    // that is already current.
    ASSERT_TRUE(rig.settle([&] { return (kb.ledFrame().get(kA) & 0xFF) == 0x40; }));
    const auto streams = [&] { return rig.commandCount(SimModel::keyboard, kStreamLight); };
    rig.sim->clearRecords();
    kb.pushLightFrame();
    // perFrame is the number of stream packets one whole frame takes, and the later checks count
    // in multiples of it.
    const size_t perFrame = streams();
    ASSERT_GT(perFrame, 0u) << "the first push sends the frame";
    // Silence: the frame stays; the pushes of a quarter second send it once more.
    for (int i = 1; i < CPellwickKeyboardDevice::kStreamRefreshPushes; ++i)
        kb.pushLightFrame();
    EXPECT_EQ(streams(), perFrame);
    kb.pushLightFrame();
    EXPECT_EQ(streams(), 2 * perFrame) << "sent again, making good a chunk a busy channel dropped";
    // A changed frame goes at the next push.
    audio.bkColorR = 0x80;
    kb.setAudioLightInfo(audio);
    ASSERT_TRUE(rig.settle([&] { return (kb.ledFrame().get(kA) & 0xFF) == 0x80; }));
    kb.pushLightFrame();
    // A changed frame is sent at the very next push, without waiting for the refresh count.
    EXPECT_EQ(streams(), 3 * perFrame);
}

TEST(KeyboardEndToEnd, KeyNotificationsReachTheirUiKey) {
    DeviceRig rig;
    connect(rig);
    CPellwickKeyboardDevice& kb = *rig.keyboard();
    // The notification carries the device position, not the UI key, so the test reads the position
    // from the slot map and checks that it maps back to key A.
    const int slot = kb.keySlotMap()[kA];
    // 0x500 + position is read as a key press, and 0x600 + position, below, as the release.
    ASSERT_TRUE(rig.sim->notify(SimModel::keyboard, static_cast<uint16_t>(0x500 + slot)));
    ASSERT_TRUE(rig.settle([&] { return kb.lastKeyEvent().uiKey == kA; }));
    EXPECT_TRUE(kb.lastKeyEvent().pressed);
    ASSERT_TRUE(rig.sim->notify(SimModel::keyboard, static_cast<uint16_t>(0x600 + slot)));
    ASSERT_TRUE(rig.settle([&] { return !kb.lastKeyEvent().pressed; }));
    EXPECT_EQ(kb.lastKeyEvent().uiKey, kA);
    // A position without a UI key changes nothing; a slot notice moves the device's slot.
    ASSERT_TRUE(rig.sim->notify(SimModel::keyboard, 0x5FF));
    ASSERT_TRUE(rig.sim->notify(SimModel::keyboard, 0x1003));
    ASSERT_TRUE(rig.settle([&] { return kb.deviceSlot() == 3; }));
    EXPECT_EQ(kb.lastKeyEvent().uiKey, kA);
}
