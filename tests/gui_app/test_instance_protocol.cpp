/*
 * Tests the instance-message framing. encodeInstanceMessage builds a frame from a kind, two 64-bit
 * parameters and a payload. InstanceFrameReader collects fed bytes and next() returns whole
 * messages one at a time. Any malformed frame sets failed(), after which nothing more decodes.
 */
#include <gtest/gtest.h>

#include "app/instance_protocol.h"

namespace vizor {
namespace {

std::vector<uint8_t> frame(InstanceMessageKind kind, int64_t w, int64_t l, std::vector<uint8_t> payload = {}) {
    return encodeInstanceMessage({kind, w, l, std::move(payload)});
}

TEST(InstanceProtocol, FramesSurviveSplitDelivery) {
    // The second frame uses a negative wParam, an lParam above 32 bits and a 1024-byte payload, so
    // the full width of each field is checked.
    std::vector<uint8_t> stream = frame(InstanceMessageKind::instance, 0, 1);
    const auto second = frame(InstanceMessageKind::testToolReply, -5, 1LL << 40, std::vector<uint8_t>(1024, 0xAB));
    stream.insert(stream.end(), second.begin(), second.end());

    InstanceFrameReader reader;
    std::vector<InstanceMessage> got;
    for (uint8_t byte : stream) {  // one byte at a time: the worst split
        reader.feed({&byte, 1});
        while (auto message = reader.next()) {
            got.push_back(*message);
        }
    }
    ASSERT_FALSE(reader.failed());
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].kind, InstanceMessageKind::instance);
    EXPECT_EQ(got[0].lParam, 1);
    EXPECT_EQ(got[1].wParam, -5);
    EXPECT_EQ(got[1].lParam, 1LL << 40);
    EXPECT_EQ(got[1].payload, std::vector<uint8_t>(1024, 0xAB));
    // Both frames were consumed, so no bytes are left waiting.
    EXPECT_FALSE(reader.hasPartialFrame());
}

TEST(InstanceProtocol, MalformedFramesFailTheStream) {
    struct Case {
        const char* what;
        std::size_t offset;
        uint8_t value;
    };
    // Each case overwrites one byte of a valid frame: the magic at 0, the version at 4, the kind
    // at 6, or the payload length at 24, which makes a lightControlRequest claim a payload.
    const Case cases[] = {
        {"magic", 0, 'X'},         {"version", 4, 2},          {"unknown kind", 6, 0x7F},
        {"kind zero", 6, 0},       {"payload on a plain message", 24, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto bytes = frame(InstanceMessageKind::lightControlRequest, 1, 1);
        bytes[c.offset] = c.value;
        InstanceFrameReader reader;
        reader.feed(bytes);
        EXPECT_FALSE(reader.next().has_value());
        EXPECT_TRUE(reader.failed());
        // Nothing decodes after a failure, not even a good frame.
        const auto good = frame(InstanceMessageKind::instance, 0, 1);
        reader.feed(good);
        EXPECT_FALSE(reader.next().has_value());
    }
}

// Three bytes are less than a header, yet they already fail because they cannot begin the magic.
TEST(InstanceProtocol, WrongMagicFailsBeforeAWholeHeader) {
    InstanceFrameReader reader;
    const uint8_t text[] = {'h', 'e', 'l'};
    reader.feed(text);
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_TRUE(reader.failed());
}

// A testToolReply must carry exactly its 1024-byte block. Here the length field disagrees with the
// bytes present, and the stream fails.
TEST(InstanceProtocol, ReplyMustCarryTheWholeBlock) {
    auto bytes = frame(InstanceMessageKind::testToolReply, 0, 0, std::vector<uint8_t>(1024));
    bytes[24] = 0xFF;  // claims 1279 bytes
    bytes[25] = 0x04;
    InstanceFrameReader reader;
    reader.feed(bytes);
    EXPECT_FALSE(reader.next().has_value());
    EXPECT_TRUE(reader.failed());
}

}  // namespace
}  // namespace vizor
