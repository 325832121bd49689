/*
 * Checks the packet log: the fixed hex layout of a 32-byte line, what one configuration exchange
 * writes, when the interface line appears, that light streaming stays out of the log except when a
 * frame is dropped, and how the VIZOR_LOG setting is read. The PacketLogFile fixture points
 * VIZOR_LOG at a temporary file before each test, configures logging from the environment, and
 * switches logging off afterwards. lines() reads that file back so that each test can compare
 * exact lines. Tests drive the channel against the simulator from ChannelTest and check both the
 * log and the chunks that were sent.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "channel_fixture.h"
#include "transport/command_codes.h"
#include "transport/packet_log.h"

namespace vizor::test {
namespace {

namespace fs = std::filesystem;

TEST(PacketLog, HexLineGroupsOfFourWithThreeThenTwoSpaces)
{
    uint8_t bytes[32];
    // Each byte is i*8+7, so all 32 bytes differ and the row runs from 0x07 (i=0) through 0x87
    // (i=16) to 0xff (i=31). The first 16 bytes are grouped by three spaces; the gap at byte 16
    // and every later gap use two.
    for (int i = 0; i < 32; ++i)
        bytes[i] = uint8_t(i * 8 + 7);
    EXPECT_EQ(packetlog::hexLine(bytes),
              "07 0f 17 1f   27 2f 37 3f   47 4f 57 5f   67 6f 77 7f  87 8f 97 9f  a7 af b7 bf  c7 cf d7 df  "
              "e7 ef f7 ff");
}

class PacketLogFile : public ChannelTest {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        // The process id and test name keep parallel processes and successive tests from sharing
        // one file.
        path = fs::temp_directory_path() / ("vizor-log-" + std::to_string(getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A file left from an earlier run would add lines that the exact line counts below do not
        // expect.
        fs::remove(path);
        setenv("VIZOR_LOG", path.c_str(), 1);
        // Returns true once the named file can be used; the unopenable path in the last test
        // returns false.
        ASSERT_TRUE(logging::configureFromEnvironment());
    }
    void TearDown() override
    {
        unsetenv("VIZOR_LOG");
        logging::off();
        fs::remove(path);
    }
    std::vector<std::string> lines() const
    {
        // When nothing has been logged, the file may not exist; the stream then fails and an empty
        // vector comes back.
        std::ifstream in(path);
        std::vector<std::string> out;
        for (std::string line; std::getline(in, line);)
            out.push_back(line);
        return out;
    }
    fs::path path;
};

// Thirty-two zero bytes in the hexLine layout: the second half of a request whose data all lies in
// its first 32 bytes.
constexpr const char* kZeroLine =
    "00 00 00 00   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00";

TEST_F(PacketLogFile, ExchangeLogsRequestAndReplyInFixedFormat)
{
    connect(SimModel::mouseCable, 1);
    ASSERT_EQ(channel.BeginSequence(), kOk);
    std::vector<std::string> logged = lines();
    // One exchange gives seven lines: the interface line, then a label and two hex lines for the
    // 64-byte request, then a label and two hex lines for the reply.
    ASSERT_EQ(logged.size(), 7u);
    EXPECT_EQ(logged[0], "interface " + sim->commandPath(SimModel::mouseCable)) << "names the device first";
    logged.erase(logged.begin());
    EXPECT_EQ(logged[0], "命令");
    EXPECT_EQ(logged[1],
              "04 01 00 01   00 00 00 00   00 00 00 00   00 00 00 00  00 00 00 00  00 00 00 00  00 00 00 00  "
              "00 00 00 00");
    EXPECT_EQ(logged[2], kZeroLine);
    EXPECT_EQ(logged[3], "返回");
    const auto replies = sim->inputReports();
    ASSERT_FALSE(replies.empty());
    std::vector<uint8_t> reply = replies.back().bytes;
    // The reply is zero-padded to 64 bytes so that both expected 32-byte lines can be built with
    // hexLine.
    reply.resize(64, 0);
    EXPECT_EQ(logged[4], packetlog::hexLine(reply.data()));
    EXPECT_EQ(logged[5], packetlog::hexLine(reply.data() + 32));
    // The expected text is built from the logged line itself, so only the first byte (04) and the
    // fourth (01) are checked; the two bytes between are taken as they stand.
    EXPECT_EQ(logged[4].substr(0, 11), "04 " + logged[4].substr(3, 5) + " 01") << "report id and echoed code";
}

TEST_F(PacketLogFile, InterfaceLineOnlyWhenTheDeviceChanges)
{
    connect(SimModel::mouseCable, 1);
    ASSERT_EQ(channel.BeginSequence(), kOk);
    ASSERT_EQ(channel.EndSequence(0), kOk);
    const std::string source = "interface " + sim->commandPath(SimModel::mouseCable);
    std::vector<std::string> logged = lines();
    // BeginSequence and EndSequence both ran on the mouse cable, yet its interface line appears
    // once.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), source), 1) << "two exchanges on one device";

    // An empty packet (null data, length 0) still counts as traffic on a device, which is enough
    // to switch the current device away and back.
    packetlog::packet("命令", nullptr, 0, "another-device");
    packetlog::packet("命令", nullptr, 0, sim->commandPath(SimModel::mouseCable));
    logged = lines();
    EXPECT_EQ(std::count(logged.begin(), logged.end(), "interface another-device"), 1);
    EXPECT_EQ(std::count(logged.begin(), logged.end(), source), 2) << "named again after the other device";
}

TEST_F(PacketLogFile, LightStreamIsQuietAndSkipsFramesWhileBusy)
{
    connect(SimModel::mouseCable, 1);
    const std::vector<uint8_t> frame = pattern(30, 1);
    // With nothing else in progress, the frame goes out as one light chunk whose 30 matches the
    // frame length, and nothing is logged.
    ASSERT_EQ(channel.StreamLight(frame.data(), frame.size()), kOk);
    EXPECT_TRUE(lines().empty());
    EXPECT_EQ(chunks(), (std::vector<WireChunk>{{command::kStreamLight, 30, 0}}));

    // A configuration command waits for its (late) reply: the light chunk is dropped, not queued.
    sim->clearRecords();
    SimFault late;
    late.kind = SimFault::Kind::lateReply;
    late.delayMs = 400;
    sim->injectFault(SimModel::mouseCable, late);
    int beginResult = 0;
    // BeginSequence runs on its own thread because the late reply keeps it waiting 400 ms.
    // waitUntil holds the main thread until the channel says it is busy.
    std::thread command([&] { beginResult = channel.BeginSequence(); });
    ASSERT_TRUE(waitUntil([&] { return channel.busy(); }));
    // The caller still gets kOk for the dropped frame; only the log line shows the drop.
    EXPECT_EQ(channel.StreamLight(frame.data(), frame.size()), kOk);
    command.join();
    EXPECT_EQ(beginResult, kOk);
    EXPECT_EQ(chunks(), (std::vector<WireChunk>{{command::kBeginSequence, 0, 0}}));
    const std::vector<std::string> logged = lines();
    EXPECT_NE(std::find(logged.begin(), logged.end(), "放弃灯光数据"), logged.end());
    EXPECT_FALSE(channel.busy());
}

TEST_F(PacketLogFile, OffAndUnopenableDestinations)
{
    setenv("VIZOR_LOG", "off", 1);
    // "off" is accepted (true) but disables logging, so the exchange below leaves no file.
    ASSERT_TRUE(logging::configureFromEnvironment());
    EXPECT_FALSE(logging::enabled());
    connect(SimModel::mouseCable, 1);
    ASSERT_EQ(channel.BeginSequence(), kOk);
    EXPECT_TRUE(lines().empty());

    setenv("VIZOR_LOG", "/nonexistent-dir/x/vizor.log", 1);
    // The directory does not exist, so configuration fails, yet logging stays enabled.
    EXPECT_FALSE(logging::configureFromEnvironment());
    EXPECT_TRUE(logging::enabled()) << "falls back to stderr";
}

}  // namespace
}  // namespace vizor::test
