/*
 * Checks HidDeviceIo on the hidraw backend, using FakeHidrawTree's sysfs and /dev tree and
 * SocketHidrawBackend's socket-pair nodes, with the test playing the device. Enumeration yields
 * one path per top-level collection, made of vid, pid, mi_ and col parts. open checks that a path
 * names the node, device, interface and collection, then learns caps, attributes and data items.
 * readReport keeps only reports of the open collection, and writeReport and setOutputReport send
 * only that collection's output reports. In the tests shown, cancel, close and unplugging each end
 * a waiting read or write with 0. The fixture adds a mouse interface with consumer and vendor
 * collections, plus a headset with one collection that has no report ids.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

#include "descriptor_fixtures.h"
#include "fake_hidraw.h"
#include "transport/hid_device_io.h"

namespace vizor {
namespace {

using namespace std::chrono_literals;
using test::FakeHidrawTree;
using test::SocketHidrawBackend;

// Generous: only says that a wait ended instead of hanging, not how fast.
constexpr auto kReturnsPromptly = 5s;

class HidrawIo : public ::testing::Test {
protected:
    // Naming the tree after the test gives each test its own temporary root.
    HidrawIo() : tree_(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        // Fields in order: node name, descriptor, vendor id, product id, interface number; hidraw3
        // is interface 1 of 0x320F/0x2273.
        tree_.addNode({"hidraw3", test::kConsumerAndVendor, 0x320F, 0x2273, 1});
        tree_.addNode({"hidraw10", test::kUnnumberedConsumer, 0x0C76, 0x1630, 3});
        backend_ = std::make_shared<SocketHidrawBackend>(tree_.sys().string(), tree_.dev().string());
    }
    std::string mouseNode() const { return tree_.node("hidraw3"); }
    // A path is the node followed by lowercase hex ids, a two-digit interface and a one-based
    // two-digit collection number. col01 is the consumer collection and col02 the vendor one.
    std::string consumerPath() const { return mouseNode() + "?vid_320f&pid_2273&mi_01&col01"; }
    std::string vendorPath() const { return mouseNode() + "?vid_320f&pid_2273&mi_01&col02"; }
    // The headset's descriptor has a single collection, so its path carries no col part.
    std::string headsetPath() const { return tree_.node("hidraw10") + "?vid_0c76&pid_1630&mi_03"; }

    // Report id 4 plus 63 data bytes, matching the vendor collection's 64-byte input and output
    // length.
    static std::vector<uint8_t> vendorReport(uint8_t firstDataByte) {
        std::vector<uint8_t> r(64, 0);
        r[0] = 4;
        r[1] = firstDataByte;
        return r;
    }

    FakeHidrawTree tree_;
    std::shared_ptr<SocketHidrawBackend> backend_;
};

TEST_F(HidrawIo, EnumeratesOnePathPerTopLevelCollection) {
    // The expected list below leaves hidraw2 out, gives hidraw4 no mi_ part, and writes hidraw5's
    // interface 0x0A as mi_0a.
    tree_.addNode({"hidraw2", {0x05, 0x01, 0xA1}, 0x1111, 0x2222, 0});                       // unreadable descriptor
    tree_.addNode({"hidraw4", test::kUnnumberedConsumer, 0x046D, 0xB023, -1});                // not on USB: no mi_
    tree_.addNode({"hidraw5", test::kUnnumberedConsumer, 0x320F, 0x1004, 0x0A, false});      // ids from the USB device
    HidDeviceIo io(backend_);
    // enumerateInterfaces returns 1 on success, including when it finds no node.
    ASSERT_EQ(io.enumerateInterfaces(), 1);
    std::vector<std::string> paths;
    while (const std::string* p = io.nextInterfacePath()) paths.push_back(*p);
    const std::vector<std::string> expected = {
        consumerPath(),
        vendorPath(),
        tree_.node("hidraw4") + "?vid_046d&pid_b023",
        tree_.node("hidraw5") + "?vid_320f&pid_1004&mi_0a",
        headsetPath(),
    };
    // hidraw10 comes after hidraw5, so nodes are listed by number rather than by string order, and
    // a node's collections stay in descriptor order.
    EXPECT_EQ(paths, expected);
    EXPECT_EQ(io.nextInterfacePath(), nullptr);
    // A new enumeration starts over; freeing empties the list.
    ASSERT_EQ(io.enumerateInterfaces(), 1);
    ASSERT_NE(io.nextInterfacePath(), nullptr);
    io.freeInterfaceList();
    EXPECT_EQ(io.nextInterfacePath(), nullptr);
}

TEST_F(HidrawIo, NoHidrawNodesEnumeratesAnEmptyList) {
    FakeHidrawTree empty("empty");
    HidDeviceIo io(std::make_shared<SocketHidrawBackend>(empty.sys().string(), empty.dev().string()));
    EXPECT_EQ(io.enumerateInterfaces(), 1);
    EXPECT_EQ(io.nextInterfacePath(), nullptr);
}

TEST_F(HidrawIo, OpenLearnsTheCollectionsLayout) {
    HidDeviceIo vendor(backend_);
    ASSERT_EQ(vendor.open(vendorPath(), true, true, true, false), 1);
    EXPECT_TRUE(vendor.isOpen());
    EXPECT_EQ(vendor.caps().usagePage, 0xFF1C);
    EXPECT_EQ(vendor.caps().usage, 0x92);
    EXPECT_EQ(vendor.caps().inputReportByteLength, 64);
    EXPECT_EQ(vendor.caps().outputReportByteLength, 64);
    EXPECT_EQ(vendor.attributes().vendorId, 0x320F);
    EXPECT_EQ(vendor.attributes().productId, 0x2273);
    // 0x0102 comes from the bcdDevice file that FakeHidrawTree writes for each USB device.
    EXPECT_EQ(vendor.attributes().versionNumber, 0x0102);
    EXPECT_EQ(vendor.interfaceNumber(), 1u);
    // The interface and collection come from the path's mi_01 and col02.
    EXPECT_EQ(vendor.collectionNumber(), 2u);
    EXPECT_EQ(vendor.inputReportBuffer().size(), 64u);

    HidDeviceIo consumer(backend_);
    ASSERT_EQ(consumer.open(consumerPath(), true, false, true, false), 1);
    EXPECT_EQ(backend_->lastOpenFlags() & O_ACCMODE, O_RDONLY);  // a probe opens read-only
    // Three bytes: the id byte plus one 16-bit array element. The array is a single button
    // capability whose range ends at 0x11FF.
    EXPECT_EQ(consumer.caps().inputReportByteLength, 3);
    EXPECT_EQ(consumer.caps().numberInputButtonCaps, 1);
    ASSERT_EQ(consumer.inputDataItems().size(), 1u);
    EXPECT_EQ(consumer.inputDataItems()[0].usageMaximum, 0x11FFu);

    // close clears the learned layout but keeps the path, which reopen() uses to open the same
    // collection again.
    consumer.close();
    EXPECT_FALSE(consumer.isOpen());
    EXPECT_EQ(consumer.caps().inputReportByteLength, 0);
    EXPECT_TRUE(consumer.inputDataItems().empty());
    EXPECT_EQ(consumer.path(), consumerPath());  // kept for reopen
    ASSERT_EQ(consumer.reopen(), 1);
    EXPECT_EQ(consumer.caps().inputReportByteLength, 3);
}

TEST_F(HidrawIo, ANodeReusedByAnotherDeviceBetweenCheckAndOpenIsRefused) {
    // The backend now reports 0x0C76/0x1630 for the opened file, which differ from the path's vid
    // and pid, so open gives 0.
    backend_->reuseNode(mouseNode(), 0x0C76, 0x1630);
    HidDeviceIo io(backend_);
    EXPECT_EQ(io.open(vendorPath(), true, true, true, false), 0);
    EXPECT_FALSE(io.isOpen());
    backend_->reuseNode(mouseNode(), 0x320F, 0x2273);
    // With matching ids the open succeeds. In the other tests the backend reports no ids at all,
    // and open goes ahead.
    EXPECT_EQ(io.open(vendorPath(), true, true, true, false), 1);
}

TEST_F(HidrawIo, RefusesPathsThatDoNotNameThisDevice) {
    HidDeviceIo io(backend_);
    const std::string refused[] = {
        mouseNode() + "?vid_320f&pid_2275&mi_01&col02",       // another product on the same node number
        mouseNode() + "?vid_320f&pid_2273&mi_02&col02",       // another interface
        mouseNode() + "?vid_320f&pid_2273&mi_01&col03",       // no third collection
        mouseNode() + "?vid_320f&pid_2273&mi_01",             // several collections: a number is needed
        headsetPath() + "&col01",                            // one collection: no number
        "/elsewhere/hidraw3?vid_320f&pid_2273&mi_01&col02",  // not below the device root
    };
    for (const std::string& path : refused) {
        SCOPED_TRACE(path);
        EXPECT_EQ(io.open(path, true, true, true, false), 0);
        EXPECT_FALSE(io.isOpen());
        // present() agrees with open on each refused path.
        EXPECT_FALSE(backend_->present(path));
    }
    // Longer than 259 characters: refused by HidDeviceIo itself, even though it names the device.
    EXPECT_EQ(io.open(vendorPath() + "&" + std::string(259 - vendorPath().size(), 'x'), true, true, true, false), 0);
    EXPECT_EQ(io.open(vendorPath() + "&" + std::string(258 - vendorPath().size(), 'x'), true, true, true, false), 1);
    EXPECT_TRUE(backend_->present(vendorPath()));
    // Once the node is removed, the same path is no longer present and cannot be opened.
    tree_.removeNode("hidraw3");
    EXPECT_FALSE(backend_->present(vendorPath()));
    EXPECT_EQ(io.open(vendorPath(), true, true, true, false), 0);
}

TEST_F(HidrawIo, ReadsReturnOnlyReportsOfTheirOwnCollection) {
    HidDeviceIo consumer(backend_), vendor(backend_);
    ASSERT_EQ(consumer.open(consumerPath(), true, true, true, false), 1);
    ASSERT_EQ(vendor.open(vendorPath(), true, true, true, false), 1);
    // Both files see both reports; each read keeps only its collection's id.
    backend_->deviceSend(mouseNode(), {0x03, 0x02, 0x04});
    backend_->deviceSend(mouseNode(), vendorReport(0x5A));

    std::vector<uint8_t> buf(64);
    size_t n = 0;
    // The vendor read passes over the id-3 report and returns the 64-byte id-4 one.
    ASSERT_EQ(vendor.readReport(buf.data(), buf.size(), &n, 1000), 1);
    EXPECT_EQ(n, 64u);
    EXPECT_EQ(buf[0], 4);
    EXPECT_EQ(buf[1], 0x5A);

    std::vector<uint8_t>& report = consumer.inputReportBuffer();
    ASSERT_EQ(consumer.readReport(report.data(), report.size(), &n, 1000), 1);
    EXPECT_EQ(n, 3u);
    ASSERT_TRUE(consumer.unpackReport(report.data(), n, HidReportType::input, consumer.inputDataItems()));
    // The bytes 0x02, 0x04 after id 3 form the little-endian element 0x0402.
    EXPECT_EQ(consumer.inputDataItems()[0].usages[0], 0x0402);
    EXPECT_TRUE(consumer.inputDataItems()[0].isDataSet);

    // The vendor report was the only other one: nothing more for the consumer collection.
    EXPECT_EQ(consumer.readReport(report.data(), report.size(), &n, 30), 0);
    EXPECT_EQ(n, 0u);
}

TEST_F(HidrawIo, TimedOutReadLeavesNothingPendingAndTheNextReadWorks) {
    HidDeviceIo vendor(backend_);
    ASSERT_EQ(vendor.open(vendorPath(), true, true, true, false), 1);
    std::vector<uint8_t> buf(64);
    // n starts at 99 so that the check shows a timeout writes 0 to it.
    size_t n = 99;
    EXPECT_EQ(vendor.readReport(buf.data(), buf.size(), &n, 20), 0);
    EXPECT_EQ(n, 0u);
    EXPECT_FALSE(vendor.readPending());
    backend_->deviceSend(mouseNode(), vendorReport(1));
    EXPECT_EQ(vendor.readReport(buf.data(), buf.size(), &n, 1000), 1);
    EXPECT_EQ(buf[1], 1);
}

TEST_F(HidrawIo, CancelFromAnotherThreadEndsAWaitingRead) {
    HidDeviceIo vendor(backend_);
    ASSERT_EQ(vendor.open(vendorPath(), true, true, true, false), 1);
    std::vector<uint8_t> buf(64);
    auto reader = std::async(std::launch::async, [&] { return vendor.readReport(buf.data(), buf.size(), nullptr, kInfiniteTimeout); });
    while (!vendor.readPending()) std::this_thread::sleep_for(1ms);
    vendor.cancel();
    ASSERT_EQ(reader.wait_for(kReturnsPromptly), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0);

    // The signal resets itself: the next read waits for a report again.
    backend_->deviceSend(mouseNode(), vendorReport(2));
    EXPECT_EQ(vendor.readReport(buf.data(), buf.size(), nullptr, 1000), 1);
    // A cancel while nothing waits is kept for the next wait, and only that one.
    vendor.cancel();
    backend_->deviceSend(mouseNode(), vendorReport(3));
    // The latched cancel ends this read with 0 even though report 3 is waiting. The report stays
    // queued, and the next read returns it.
    EXPECT_EQ(vendor.readReport(buf.data(), buf.size(), nullptr, 1000), 0);
    EXPECT_EQ(vendor.readReport(buf.data(), buf.size(), nullptr, 1000), 1);
    EXPECT_EQ(buf[1], 3);
}

TEST_F(HidrawIo, CloseFromAnotherThreadEndsAWaitingRead) {
    HidDeviceIo vendor(backend_);
    ASSERT_EQ(vendor.open(vendorPath(), true, true, true, false), 1);
    // The notification threads read into the object's own buffer, which close() frees.
    uint8_t* buf = vendor.inputReportBuffer().data();
    const size_t length = vendor.inputReportBuffer().size();
    auto reader = std::async(std::launch::async, [&] { return vendor.readReport(buf, length, nullptr, kInfiniteTimeout); });
    while (!vendor.readPending()) std::this_thread::sleep_for(1ms);
    vendor.close();
    // close() came back only after the read had let go of the buffer.
    EXPECT_FALSE(vendor.readPending());
    ASSERT_EQ(reader.wait_for(kReturnsPromptly), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0);
    EXPECT_FALSE(vendor.isOpen());
}

TEST_F(HidrawIo, CloseEndsAWaitingReadAndAWaitingWriteTogether) {
    HidDeviceIo vendor(backend_);
    ASSERT_EQ(vendor.open(vendorPath(), true, true, true, false), 1);
    // The device takes nothing: fill the node's queue until a write cannot go out at once.
    const std::vector<uint8_t> request = vendorReport(0);
    int queued = 0;
    while (queued < 100000 && vendor.writeReport(request.data(), request.size(), nullptr, 0) == 1) ++queued;
    ASSERT_LT(queued, 100000);
    std::vector<uint8_t> buf(64);
    auto reader = std::async(std::launch::async, [&] { return vendor.readReport(buf.data(), buf.size(), nullptr, kInfiniteTimeout); });
    auto writer = std::async(std::launch::async, [&] { return vendor.writeReport(request.data(), request.size(), nullptr, kInfiniteTimeout); });
    while (!vendor.readPending() || !vendor.writePending()) std::this_thread::sleep_for(1ms);
    vendor.close();
    ASSERT_EQ(reader.wait_for(kReturnsPromptly), std::future_status::ready);
    ASSERT_EQ(writer.wait_for(kReturnsPromptly), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0);
    EXPECT_EQ(writer.get(), 0);
}

TEST_F(HidrawIo, DeviceUnpluggedDuringAReadEndsIt) {
    HidDeviceIo vendor(backend_);
    ASSERT_EQ(vendor.open(vendorPath(), true, true, true, false), 1);
    std::vector<uint8_t> buf(64);
    auto reader = std::async(std::launch::async, [&] { return vendor.readReport(buf.data(), buf.size(), nullptr, 60000); });
    while (!vendor.readPending()) std::this_thread::sleep_for(1ms);
    // Removing the node and closing the device ends of the sockets hangs up the read's file and
    // leaves no node to reopen.
    tree_.removeNode("hidraw3");
    backend_->unplug(mouseNode());
    ASSERT_EQ(reader.wait_for(kReturnsPromptly), std::future_status::ready);
    EXPECT_EQ(reader.get(), 0);
    // After the hang-up a write fails, and reopen fails because the node file is gone.
    EXPECT_EQ(vendor.writeReport(vendorReport(0).data(), 64, nullptr, 1000), 0);
    EXPECT_EQ(vendor.reopen(), 0);
}

TEST_F(HidrawIo, WritesCarryTheReportIdAndOnlyThisCollectionsOutputReports) {
    HidDeviceIo consumer(backend_), vendor(backend_);
    ASSERT_EQ(consumer.open(consumerPath(), true, true, true, false), 1);
    ASSERT_EQ(vendor.open(vendorPath(), true, true, true, false), 1);
    const std::vector<uint8_t> request = vendorReport(0x77);
    size_t written = 0;
    ASSERT_EQ(vendor.writeReport(request.data(), request.size(), &written, 1000), 1);
    EXPECT_EQ(written, 64u);
    // The device receives the 64 bytes exactly as given, id byte included.
    EXPECT_EQ(backend_->deviceReceive(mouseNode(), 1000), request);
    // The consumer collection has no output report 4: nothing is sent.
    EXPECT_EQ(consumer.writeReport(request.data(), request.size(), &written, 1000), 0);
    EXPECT_EQ(written, 0u);
    // A 20 ms wait finds nothing, so no bytes reached the device.
    EXPECT_TRUE(backend_->deviceReceive(mouseNode(), 20).empty());
}

TEST_F(HidrawIo, UnnumberedReportsReadWithAZeroIdByte) {
    HidDeviceIo headset(backend_);
    ASSERT_EQ(headset.open(headsetPath(), true, true, true, false), 1);
    EXPECT_EQ(headset.collectionNumber(), 0u);
    // Five bytes: a zero id byte in front of the 4 data bytes of the headset's report.
    EXPECT_EQ(headset.caps().inputReportByteLength, 5);
    // The node delivers the 4 data bytes only: volume up (bit 0) and three vendor bytes.
    backend_->deviceSend(tree_.node("hidraw10"), {0x01, 0xAA, 0xBB, 0xCC});
    std::vector<uint8_t>& report = headset.inputReportBuffer();
    size_t n = 0;
    ASSERT_EQ(headset.readReport(report.data(), report.size(), &n, 1000), 1);
    // readReport puts the 0 in front of the 4 delivered bytes, so n is 5.
    EXPECT_EQ(n, 5u);
    EXPECT_EQ(report, (std::vector<uint8_t>{0x00, 0x01, 0xAA, 0xBB, 0xCC}));
    ASSERT_TRUE(headset.unpackReport(report.data(), n, HidReportType::input, headset.inputDataItems()));
    // Bit 0 of the first data byte is the first one-bit field, whose usage is E9.
    EXPECT_EQ(headset.inputDataItems()[0].usages[0], 0xE9);
    // Writes keep the 0 id byte in front, which the kernel takes off.
    const std::vector<uint8_t> out = {0x00, 1, 2, 3, 4};
    ASSERT_EQ(headset.writeReport(out.data(), out.size(), nullptr, 1000), 1);
    // The socket node receives all five bytes, the zero included.
    EXPECT_EQ(backend_->deviceReceive(tree_.node("hidraw10"), 1000), out);
}

TEST_F(HidrawIo, SetOutputReportFallsBackToWriteWhereTheNodeHasNoIoctl) {
    // The fake node is a socket: it refuses HIDIOCSOUTPUT as a kernel without it does, and the
    // report goes out through write() instead, whole and only once.
    HidDeviceIo vendor(backend_);
    ASSERT_EQ(vendor.open(vendorPath(), true, true, true, false), 1);
    for (uint8_t first : {uint8_t{0x11}, uint8_t{0x22}}) {
        const std::vector<uint8_t> report = vendorReport(first);
        size_t written = 0;
        ASSERT_EQ(vendor.setOutputReport(report.data(), report.size(), &written, 1000), 1);
        EXPECT_EQ(written, 64u);
        EXPECT_EQ(backend_->deviceReceive(mouseNode(), 1000), report);
    }
    // A final 20 ms wait finds nothing, so neither report went out twice.
    EXPECT_TRUE(backend_->deviceReceive(mouseNode(), 20).empty());
    // A report id this collection has no output report for is refused here too.
    const std::vector<uint8_t> stray = {0x09, 1, 2};
    // The vendor collection has no output report with id 9, so nothing is sent and 0 comes back.
    EXPECT_EQ(vendor.setOutputReport(stray.data(), stray.size(), nullptr, 1000), 0);
}

}  // namespace
}  // namespace vizor
