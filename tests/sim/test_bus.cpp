// The simulated bus as HidDeviceIo sees it: interfaces, collections, slot rows, notifications,
// unplugging and injected faults.
#include <chrono>
#include <future>
#include <thread>

#include "devices/device_tables.h"
#include "devices/read_sequences.h"
#include "sim_fixture.h"
#include "transport/command_packet.h"
#include "transport/hid_device_io.h"
#include "transport/result_codes.h"

namespace vizor::test {
namespace {

using namespace std::chrono_literals;

struct Binding {
    SimModel model;
    std::vector<int> rows;  // slot rows bound by the model's interfaces, in enumeration order
};

TEST(SimBus, EveryModelBindsItsSlotRows) {
    auto sim = std::make_shared<Simulator>();
    const std::vector<Binding> cases{
        {SimModel::mouseCable, {5, 4}}, {SimModel::mouseReceiver, {7, 6}}, {SimModel::mousePad, {9, 8}},
        {SimModel::headset, {10}},      {SimModel::keyboard, {1, 0}},
    };
    for (const Binding& c : cases) {
        sim->setPlugged({c.model});
        HidDeviceIo io(sim);
        ASSERT_EQ(io.enumerateInterfaces(), 1);
        std::vector<int> rows;
        while (const std::string* path = io.nextInterfacePath()) {
            HidDeviceIo probe(sim);
            ASSERT_EQ(probe.open(*path, true, false, true, false), 1) << *path;
            int row = findSlotRow(probe.attributes().vendorId, probe.attributes().productId,
                                  parseInterfaceNumber(*path), parseCollectionNumber(*path), probe.caps().usagePage,
                                  probe.caps().usage);
            if (row >= 0) {
                rows.push_back(row);
                if (kSlotTable[row].role == kRoleCommand) {
                    EXPECT_EQ(probe.caps().inputReportByteLength, 64) << *path;
                    EXPECT_EQ(probe.caps().outputReportByteLength, 64) << *path;
                }
            }
        }
        EXPECT_EQ(rows, c.rows) << modelName(c.model);
    }
}

TEST(SimBus, MouseInterfaceOneHasFourCollectionsAndInterfaceZeroIsAMouse) {
    auto sim = std::make_shared<Simulator>();
    sim->plug(SimModel::mouseCable);
    std::vector<std::string> paths;
    ASSERT_TRUE(sim->enumerate(paths));
    ASSERT_EQ(paths.size(), 5u);
    const std::vector<std::pair<uint16_t, uint16_t>> usages{
        {0x01, 0x02}, {0x01, 0x06}, {0x01, 0x80}, {0x0C, 0x01}, {0xFF1C, 0x92}};
    for (size_t i = 0; i < paths.size(); ++i) {
        HidDeviceIo io(sim);
        ASSERT_EQ(io.open(paths[i], true, true, true, false), 1) << paths[i];
        EXPECT_EQ(io.caps().usagePage, usages[i].first) << paths[i];
        EXPECT_EQ(io.caps().usage, usages[i].second) << paths[i];
    }
    EXPECT_EQ(parseCollectionNumber(paths[0]), 0);
    EXPECT_EQ(parseCollectionNumber(paths[4]), 4);
    EXPECT_EQ(parseInterfaceNumber(paths[4]), 1);
}

TEST(SimBus, NotificationsArriveOnTheConsumerCollectionOnly) {
    logging::off();
    auto sim = std::make_shared<Simulator>();
    for (SimModel model : {SimModel::mouseCable, SimModel::mousePad, SimModel::headset}) {
        sim->setPlugged({model});
        HidDeviceIo consumer(sim), command(sim);
        ASSERT_EQ(consumer.open(sim->notificationPath(model), true, true, true, false), 1);
        ASSERT_EQ(command.open(sim->commandPath(model), true, true, true, false), 1);
        for (uint16_t usage : {uint16_t{0x401}, uint16_t{0x1000}, uint16_t{0x11FF}}) {
            ASSERT_TRUE(sim->notify(model, usage));
            std::vector<uint8_t>& buffer = consumer.inputReportBuffer();
            size_t n = 0;
            ASSERT_EQ(consumer.readReport(buffer.data(), buffer.size(), &n, 1000), 1);
            std::vector<HidDataItem>& items = consumer.inputDataItems();
            ASSERT_TRUE(consumer.unpackReport(buffer.data(), n, HidReportType::input, items));
            ASSERT_FALSE(items.empty());
            ASSERT_FALSE(items[0].usages.empty());
            EXPECT_EQ(items[0].usages[0], usage) << modelName(model);
            ASSERT_EQ(consumer.readReport(buffer.data(), buffer.size(), &n, 1000), 1);  // the release
        }
        uint8_t packet[64];
        if (model != SimModel::headset) {  // the headset's commands share its consumer collection
            EXPECT_EQ(command.readReport(packet, sizeof packet, nullptr, 20), 0) << modelName(model);
        }
    }
}

TEST(SimBus, UnplugWakesAWaitingReadAndTheConnectionStaysDead) {
    auto sim = std::make_shared<Simulator>();
    sim->plug(SimModel::mousePad);
    HidDeviceIo io(sim);
    ASSERT_EQ(io.open(sim->notificationPath(SimModel::mousePad), true, true, true, false), 1);
    // The lambda captures io by reference, and the reader thread runs readReport with no timeout,
    // so it returns only if something wakes it.
    auto reader = std::async(std::launch::async, [&] {
        uint8_t buffer[8];
        return io.readReport(buffer, sizeof buffer, nullptr, kInfiniteTimeout);
    });
    // The pause lets the reader start waiting before the unplug, so the test checks that a read
    // already in progress is woken, not one that begins after the device has gone.
    std::this_thread::sleep_for(20ms);
    sim->unplug(SimModel::mousePad);
    // The 5 s limit bounds how long the test waits for the wake-up.
    ASSERT_EQ(reader.wait_for(5s), std::future_status::ready);
    // A return of 0 means the woken read failed; it delivered no report.
    EXPECT_EQ(reader.get(), 0);
    EXPECT_FALSE(sim->present(sim->notificationPath(SimModel::mousePad)));

    // After a re-plug, a notification reaches only handles opened on the new node, so the old io
    // gets nothing within 50 ms.
    sim->plug(SimModel::mousePad);
    sim->notify(SimModel::mousePad, 0x401);
    uint8_t buffer[8];
    EXPECT_EQ(io.readReport(buffer, sizeof buffer, nullptr, 50), 0) << "a re-plug is a new node";
}

// A second plug of a model that is already plugged fires no callback, so the count of 2 is one
// plug and one unplug.
TEST(SimBus, HotplugListenerHearsPlugAndUnplug) {
    auto sim = std::make_shared<Simulator>();
    int changes = 0;
    ASSERT_TRUE(sim->watchHotplug([&] { ++changes; }));
    sim->plug(SimModel::headset);
    sim->plug(SimModel::headset);  // no change
    sim->unplug(SimModel::headset);
    EXPECT_EQ(changes, 2);
}

// The name becomes the test's suffix through the naming lambda below; expected is the result code
// the first ReadDeviceInfo after the injection must return.
struct FaultCase {
    const char* name;
    SimFault fault;
    int expected;
};

class SimFaults : public SimChannelTest, public ::testing::WithParamInterface<FaultCase> {};

// An injected fault is used up by one command: the read right after the injection sees it, and the
// read after that finds the device normal again.
TEST_P(SimFaults, NextCommandSeesTheFaultAndTheOneAfterItDoesNot) {
    CommandChannel& ch = connect(SimModel::mouseCable);
    sim->injectFault(SimModel::mouseCable, GetParam().fault);
    uint8_t block[34];
    EXPECT_EQ(ch.ReadDeviceInfo(block), GetParam().expected);
    EXPECT_EQ(ch.ReadDeviceInfo(block), kOk);
}

// The wrongCode and lateReply cases expect kOk because the channel gets past a reply with the
// wrong code and a late reply; the status faults and a lost reply come back as their own result
// codes.
INSTANTIATE_TEST_SUITE_P(
    Kinds, SimFaults,
    ::testing::Values(FaultCase{"statusFF", {SimFault::Kind::statusFF}, kStatusFF},
                      FaultCase{"statusFE", {SimFault::Kind::statusFE}, kStatusFE},
                      FaultCase{"wrongCodeThenRight", {SimFault::Kind::wrongCode, 0, 0x55, true}, kOk},
                      FaultCase{"lateReply", {SimFault::Kind::lateReply, 30}, kOk},
                      FaultCase{"lostReply", {SimFault::Kind::lostReply}, kNoReply}),
    [](const auto& p) { return std::string(p.param.name); });

// The config area is copied before the refused write, so the comparison shows that a refusal
// applies none of the four bytes.
TEST_F(SimChannelTest, RefusedWriteLeavesMemoryAlone) {
    CommandChannel& ch = connect(SimModel::mouseCable);
    const std::vector<uint8_t> before = sim->memory(SimModel::mouseCable, SimArea::config);
    sim->injectFault(SimModel::mouseCable, {SimFault::Kind::statusFE});
    uint8_t bytes[4] = {9, 9, 9, 9};
    EXPECT_EQ(ch.WriteConfig(bytes, sizeof bytes, 0), kStatusFE);
    EXPECT_EQ(sim->memory(SimModel::mouseCable, SimArea::config), before);
}

// The read is cut short by an unplug during the fault: the third command packet is recorded but
// never answered, the read returns something other than kOk, and the receiver stays unplugged.
TEST_F(SimChannelTest, UnplugInTheMiddleOfAChunkedRead) {
    CommandChannel& ch = connect(SimModel::mouseReceiver);
    sim->injectFault(SimModel::mouseReceiver, {SimFault::Kind::unplugAfter, 0, 0, true, 2});
    std::vector<uint8_t> buffer(95);
    EXPECT_NE(ch.ReadConfig(buffer.data(), buffer.size(), 0), kOk);
    EXPECT_EQ(sim->commandPackets(SimModel::mouseReceiver).size(), 3u) << "two answered, the third lost";
    EXPECT_FALSE(sim->plugged(SimModel::mouseReceiver));
}

// With typical link times switched on, a full read over the receiver must still succeed; the
// second half checks the opposite case, a write limit shorter than the link time.
TEST_F(SimChannelTest, ModelledLinkTimeKeepsTheProtocolWorking) {
    sim->useTypicalLinkTimes();
    CommandChannel& ch = connect(SimModel::mouseReceiver);
    EXPECT_EQ(readFull(ch).result, kOk);

    // A write that cannot cross the link within its limit times out and sends nothing.
    sim->setLinkTime(SimModel::mousePad, std::chrono::milliseconds(200));
    sim->plug(SimModel::mousePad);
    HidDeviceIo io(sim);
    ASSERT_EQ(io.open(sim->commandPath(SimModel::mousePad), true, true, true, false), 1);
    // Records are cleared so that outputReports holds only what the following write sends.
    sim->clearRecords();
    uint8_t packet[64] = {0x04, 0x01, 0x00, 0x01};
    // A 10 ms limit against the pad's 200 ms link time makes writeReport return 0, and nothing is
    // recorded as sent.
    EXPECT_EQ(io.writeReport(packet, sizeof packet, nullptr, 10), 0);
    EXPECT_TRUE(sim->outputReports().empty());
}

// The bound on the record is checked from both sides: outputReports stays at or below 32768
// entries, while commandPackets still holds at least 16384 of the newest ones, so trimming drops
// the oldest packets first.
TEST_F(SimChannelTest, ALongLightStreamKeepsTheRecordOfReportsBounded) {
    // A keyboard streaming its lights sends about a thousand reports a second, for hours.
    CommandChannel& ch = connect(SimModel::keyboard);
    std::vector<uint8_t> frame(56);
    for (int i = 0; i < 40000; ++i) {
        // Each frame is tagged in its last byte with i modulo 256; for the last frame, i = 39999,
        // the tag is 39999 - 156*256 = 63.
        frame.back() = static_cast<uint8_t>(i);
        ASSERT_EQ(ch.StreamLight(frame.data(), frame.size()), kOk);
    }
    const std::vector<std::vector<uint8_t>> packets = sim->commandPackets(SimModel::keyboard);
    EXPECT_LE(sim->outputReports().size(), 32768u);
    EXPECT_GE(packets.size(), 16384u) << "the latest reports stay for the tests that look at them";
    ASSERT_FALSE(packets.empty());
    const std::vector<uint8_t>& last = packets.back();  // the frame's last chunk: its last byte
    // last[4] is the chunk's payload length, so kPayload + last[4] - 1 indexes its final payload
    // byte, which is frame byte 55 carrying the tag 63.
    EXPECT_EQ(last[CommandPacket::kPayload + last[4] - 1], static_cast<uint8_t>(39999)) << "the newest one is last";
}

}  // namespace
}  // namespace vizor::test
