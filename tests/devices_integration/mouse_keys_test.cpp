// The mouse's keys, macros and recoil patterns downloaded through the simulator and the real
// channel code, on the cable and through the receiver.

#include <gtest/gtest.h>

#include <filesystem>

#include "device_rig.h"
#include "input/key_function.h"
#include "input/key_table_image.h"
#include "transport/command_codes.h"
#include "transport/result_codes.h"
#include "source_data_dir.h"

using namespace vizor;
using namespace vizor::testing;
namespace fs = std::filesystem;

namespace {

// The simulated mouse's slot of each logical button (its layout lists them in another order).
constexpr int kSlotOf[11] = {0, 1, 2, 4, 3, 6, 7, 8, 5, 10, 9};

// Builds a bare three-byte key record, used where a test writes profile data directly instead of
// going through the encoders.
KeyRecord rec(uint8_t type, uint8_t p1, uint8_t p2) {
    KeyRecord r;
    r.type = type;
    r.param1 = p1;
    r.param2 = p2;
    return r;
}

class MouseKeys : public ::testing::TestWithParam<SimModel> {
protected:
    // The folder name joins the process id with this fixture's address, so the Cable and Receiver
    // instances and parallel test processes never share a device folder.
    void SetUp() override {
        root = fs::temp_directory_path() /
               ("vizor-mouse-keys-" + std::to_string(::getpid()) + "-" +
                std::to_string(reinterpret_cast<uintptr_t>(this)));
        fs::remove_all(root);
        fs::create_directories(root);
        rig.deviceFolder = root.string() + "/";
        rig.dataFolder = std::string(VIZOR_SOURCE_DATA_DIR) + "/DefaultData/";
    }
    void TearDown() override { fs::remove_all(root); }

    // Waits until the mouse object reports connected, moves the rig's clock on 60 ms, then waits
    // until the mouse is shown. The recorded packets are cleared last, so later counts of commands
    // see only the test's own traffic.
    void connect() {
        rig.start({GetParam()});
        ASSERT_TRUE(rig.settle([&] { return rig.mouse() && rig.mouse()->connected(); }));
        rig.advance(60ms);
        ASSERT_TRUE(rig.settle([&] { return rig.mouseShown() && rig.mouse()->state().connected; }));
        rig.sim->clearRecords();
    }
    // Adds one macro with `events` events. The second field alternates between true and false,
    // starting with true, so three events give true, false, true.
    void addMacro(int events) {
        MacroLibrary& macros = rig.mouse()->macros();
        const int index = macros.add().index;
        std::vector<MacroEvent> list;
        for (int i = 0; i < events; ++i)
            list.push_back({10, i % 2 == 0, 0x04, 20});
        macros.saveEvents(index, list);
    }
    // Reads the three key-table bytes of a logical button from the mouseCable model's memory in
    // both parameterisations, after mapping it through kSlotOf: button 3 reads bytes 12 to 14 of
    // slot 4.
    std::vector<uint8_t> slotBytes(int button) const {
        const auto table = rig.sim->memory(SimModel::mouseCable, SimArea::keyTable);
        const size_t at = 3 * static_cast<size_t>(kSlotOf[button]);
        return {table[at], table[at + 1], table[at + 2]};
    }
    // Keeps the recorded command packets whose byte 3, the command code, equals `code`.
    std::vector<std::vector<uint8_t>> packets(uint8_t code) const {
        std::vector<std::vector<uint8_t>> out;
        for (const auto& p : rig.sim->commandPackets(GetParam()))
            if (p[3] == code)
                out.push_back(p);
        return out;
    }

    fs::path root;
    DeviceRig rig;
};

}  // namespace

// Each of the 11 buttons gets a different kind of function, so a wrong slot mapping or encoding
// shows up as a mismatch on that one button.
TEST_P(MouseKeys, EveryFunctionReachesItsSlot) {
    connect();
    addMacro(3);
    addMacro(5);
    CPellwickMouseDevice& mouse = *rig.mouse();
    const KeyRecord functions[11] = {
        *keys::encodeChoice(keys::KeyFunction::mouseButton, 2),  // right
        *keys::encodeHorizontalScroll(true, 3, 1, 2),
        *keys::encodeVerticalScroll(true, 3, 0, 0),
        *keys::encodeChoice(keys::KeyFunction::dpi, 2),
        *keys::encodeRapidFire(5, 3),
        *keys::encodeKeyboardKey(1, 0x06),                   // Ctrl+C
        *keys::encodeChoice(keys::KeyFunction::media, 6),    // volume up
        *keys::encodeChoice(keys::KeyFunction::system, 1),   // sleep
        *keys::encodeChoice(keys::KeyFunction::shortcut, 6), // paste
        *keys::encodeMacroRepeat(1, 4),                      // macro 1: device slot 0
        *keys::encodeChoice(keys::KeyFunction::recoil, 3),
    };
    // The streamed `b` names the failing button in the assertion message.
    for (int b = 0; b < 11; ++b)
        ASSERT_TRUE(mouse.assignKey(b, functions[b])) << b;
    const auto result = mouse.downloadKeys();
    EXPECT_EQ(result.macroResult, 0);
    EXPECT_TRUE(result.keyTableSent);
    EXPECT_EQ(mouse.lastWriteResult(), kOk);
    // Expects each slot to hold its encoded record unchanged, except button 9. Only macro 1 is
    // used, so it is the only macro sent and it becomes the image's first macro, index 0.
    for (int b = 0; b < 11; ++b) {
        KeyRecord expected = functions[b];
        if (b == 9)
            expected.param1 = 0;  // compacted
        EXPECT_EQ(slotBytes(b), (std::vector<uint8_t>{expected.type, expected.param1, expected.param2})) << b;
    }
    // Because the loop above already compared slot 4 with the encoded record, this check holds
    // only if the encoder itself raised the rate of 5 to 10.
    EXPECT_EQ(slotBytes(4)[1], 10) << "rapid fire below 10 is sent as 10";
    const auto macro = rig.sim->memory(SimModel::mouseCable, SimArea::macro);
    EXPECT_EQ(macro[0], 0xAA);
    // The size grows by 4 per event: 16 + 6 + 4 × 5 = 42. A three-event macro would give 34, so
    // the unused first macro was left out.
    EXPECT_EQ(macro[2], 16 + 6 + 4 * 5) << "only the used macro, 5 events";
    EXPECT_EQ(macro[4], 1);
    EXPECT_EQ(rig.commandCount(GetParam(), command::kEndSequence), 2u) << "macros, then the key table";

    // The next connection reads the table back into the same assignments.
    mouse.connect();
    // `sameAssignment` is used here rather than equality, so the comparison is only of the
    // assignment as it is read back on reconnection.
    for (int b = 0; b < 11; ++b)
        EXPECT_TRUE(mouse.state().keys[static_cast<size_t>(b)].current.sameAssignment(functions[b])) << b;
}

// With an image of 2920 bytes and 56 bytes per packet, the test expects 53 writes: 52 full ones
// (2912 bytes) and a last one of 2920 % 56 = 8 bytes.
TEST_P(MouseKeys, RecoilGoesInChunksOf56) {
    connect();
    ASSERT_EQ(rig.mouse()->downloadRecoil(), kOk);
    const auto writes = packets(command::kWriteRecoilData);
    ASSERT_EQ(writes.size(), (2920u + 55) / 56);
    for (size_t i = 0; i + 1 < writes.size(); ++i)
        EXPECT_EQ(writes[i][4], 56) << i;
    EXPECT_EQ(writes.back()[4], 2920 % 56);
    const auto image = rig.mouse()->recoil().image();
    const auto memory = rig.sim->memory(SimModel::mouseCable, SimArea::recoil);
    // The whole image must land unchanged at the start of the simulated recoil area.
    EXPECT_TRUE(std::equal(image->begin(), image->end(), memory.begin()));
    EXPECT_EQ(rig.commandCount(GetParam(), command::kEndSequence), 1u);
}

// Writing 0 at offset 6 of the device-info area is how this test sets up a mouse without macro
// memory.
TEST_P(MouseKeys, NoMacroMemoryMeansNoMacroAndNoTableWrite) {
    connect();
    addMacro(3);
    ASSERT_TRUE(rig.sim->writeMemory(SimModel::mouseCable, SimArea::deviceInfo, 6, {0}));
    CPellwickMouseDevice& mouse = *rig.mouse();
    mouse.assignKey(0, *keys::encodeMacro(0, 0));
    const auto before = rig.sim->memory(SimModel::mouseCable, SimArea::keyTable);
    const auto result = mouse.downloadKeys();
    // The macro needs 34 bytes, so `macroResult` is expected to be 34 / 4 + 1 = 9.
    const int total = 16 + 6 + 4 * 3;
    EXPECT_EQ(result.macroResult, total / 4 + 1);
    EXPECT_EQ(result.messageId, "message_text_16");
    EXPECT_FALSE(result.keyTableSent);
    EXPECT_TRUE(packets(command::kWriteMacroData).empty());
    EXPECT_TRUE(packets(command::kWriteKeyTable).empty());
    // The key table is compared with the snapshot taken before the download, so even a partial
    // write would fail the test.
    EXPECT_EQ(rig.sim->memory(SimModel::mouseCable, SimArea::keyTable), before);
}

TEST_P(MouseKeys, RefusedTableWriteStillEndsTheSequence) {
    connect();
    CPellwickMouseDevice& mouse = *rig.mouse();
    mouse.assignKey(1, *keys::encodeChoice(keys::KeyFunction::dpi, 0));
    // Let the info reads and BeginSequence through (and the receiver's link checks), then
    // refuse the first key table chunk.
    const int passThrough = GetParam() == SimModel::mouseReceiver ? 8 : 3;
    rig.sim->injectFault(GetParam(), SimFault{SimFault::Kind::lateReply, 0, 0x55, true, 0, passThrough});
    rig.sim->injectFault(GetParam(), SimFault{SimFault::Kind::statusFF});
    const auto result = mouse.downloadKeys();
    // The download reports 1, while `lastWriteResult` keeps the device's own status code.
    EXPECT_EQ(result.keyResult, 1) << "the download itself reports 1";
    EXPECT_EQ(mouse.lastWriteResult(), kStatusFF);
    ASSERT_FALSE(packets(command::kWriteKeyTable).empty());
    const auto all = rig.sim->commandPackets(GetParam());
    // The last packet recorded must be EndSequence, so the sequence is closed even after a refused
    // chunk.
    EXPECT_EQ(all.back()[3], command::kEndSequence) << "EndSequence follows the failed write";
}

TEST_P(MouseKeys, AButtonMissingFromTheLayoutIsNotWritten) {
    // The layout's forward button (slot 4) carries a code no logical button has.
    rig.sim->plug(GetParam());
    // The device is plugged in first so its memory exists. The layout is changed before
    // `connect()` because the slot map is checked straight after connecting. Offset 12 is the
    // start of slot 4, the slot that kSlotOf gives button 3.
    ASSERT_TRUE(rig.sim->writeMemory(SimModel::mouseCable, SimArea::keyLayout, 12, {0x99, 0x99, 0x99}));
    connect();
    CPellwickMouseDevice& mouse = *rig.mouse();
    // No logical button matches the code written above, so button 3 has no slot.
    EXPECT_EQ(mouse.keySlotMap()[3], kNoKeySlot);
    const auto before = slotBytes(3);
    mouse.assignKey(3, *keys::encodeChoice(keys::KeyFunction::system, 0));
    mouse.assignKey(0, *keys::encodeChoice(keys::KeyFunction::dpi, 1));
    EXPECT_TRUE(mouse.downloadKeys().keyTableSent);
    // Slot 4 keeps its old bytes even though button 3 was given a new function. Button 0 shows
    // that the download still took place.
    EXPECT_EQ(slotBytes(3), before);
    EXPECT_EQ(slotBytes(0), (std::vector<uint8_t>{0x13, 0x02, 0x00}));
}

// Both macros are in use: button 0 uses macro 0 and button 1 uses macro 1.
TEST_P(MouseKeys, DeletingAUsedMacroSendsTheKeysAgain) {
    connect();
    addMacro(2);
    addMacro(2);
    CPellwickMouseDevice& mouse = *rig.mouse();
    mouse.assignKey(0, *keys::encodeMacro(0, 1));
    mouse.assignKey(1, *keys::encodeMacro(1, 2));
    mouse.downloadKeys();
    EXPECT_TRUE(mouse.macroInUse(0));
    rig.sim->clearRecords();
    const auto removal = mouse.deleteMacro(0);
    EXPECT_TRUE(removal.ok);
    EXPECT_TRUE(removal.keysChanged);
    EXPECT_TRUE(removal.resend.keyTableSent);
    EXPECT_EQ(mouse.macros().count(), 1);
    // The button that used the deleted macro goes back to its factory record.
    EXPECT_EQ(mouse.state().keys[0].current, mouse.state().keys[0].factory);
    EXPECT_EQ(mouse.state().keys[1].current.param1, 0) << "macro 1 is now macro 0";
    EXPECT_EQ(slotBytes(0), (std::vector<uint8_t>{0x10, 0x01, 0x00}));
    // Button 1 keeps its third byte of 2 and now names macro index 0 in the device's image.
    EXPECT_EQ(slotBytes(1), (std::vector<uint8_t>{0x70, 0x00, 0x02}));
}

// Two ways of loading the same stored profile are compared: `applyProfile` takes the mouse's keys,
// `pickProfile` writes the profile's own keys to the mouse.
TEST_P(MouseKeys, APickedProfileKeepsItsOwnKeys) {
    connect();
    CPellwickMouseDevice& mouse = *rig.mouse();
    mouse.assignKey(2, *keys::encodeChoice(keys::KeyFunction::dpi, 0));
    mouse.downloadKeys();
    // The profile changes behind the mouse's back; the mouse still has DPI up on button 2.
    auto keys = rig.profile->keyList();
    keys[2].current = rec(0x10, 0x04, 0);
    rig.profile->storeKeyList(keys);
    mouse.applyProfile();
    EXPECT_EQ(mouse.state().keys[2].current.type, 0x13) << "a plain apply takes the mouse's keys";
    // The list is stored again because the apply above replaced button 2 with the mouse's record.
    rig.profile->storeKeyList(keys);
    const auto result = mouse.pickProfile("");
    EXPECT_EQ(mouse.state().keys[2].current.type, 0x10) << "a picked profile keeps its own";
    EXPECT_TRUE(result.keyTableSent);
    EXPECT_EQ(slotBytes(2), (std::vector<uint8_t>{0x10, 0x04, 0x00}));
    mouse.applyProfile();
    // By now the mouse itself holds type 0x10, so a plain apply also gives 0x10.
    EXPECT_EQ(mouse.state().keys[2].current.type, 0x10) << "the mark is cleared by the apply";
}

// Each test runs once over the cable and once through the receiver, and the name generator labels
// them "Cable" and "Receiver".
INSTANTIATE_TEST_SUITE_P(BothLinks, MouseKeys, ::testing::Values(SimModel::mouseCable, SimModel::mouseReceiver),
                         [](const auto& p) { return std::string(p.param == SimModel::mouseCable ? "Cable" : "Receiver"); });
