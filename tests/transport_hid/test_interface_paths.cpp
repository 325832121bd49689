/*
 * Checks the interface-path helpers in both directions. Four parsers pull the vendor, product,
 * interface and collection numbers out of a path's vid_, pid_, mi_ and col markers.
 * makeInterfacePath builds such paths, and its output must parse back to the same numbers.
 * interfaceNode must return the node the path was built from.
 */
#include <gtest/gtest.h>

#include "transport/hid_device_io.h"
#include "transport/interface_path.h"

namespace vizor {
namespace {

// One table row: a path and the four numbers each parser should return for it, with zero where the
// marker is absent or has no hex digits.
struct PathCase {
    const char* path;
    uint16_t vid, pid, interfaceNumber, collection;
};

TEST(InterfacePaths, ParsersFindMarkersCaseInsensitivelyAndDefaultToZero) {
    // Rows cover lower- and upper-case markers, missing or empty markers, and values wider than 16
    // bits, of which only the low 16 bits survive, so vid_1320f reads as 0x320F.
    const PathCase cases[] = {
        {"/dev/hidraw3?vid_320f&pid_2273&mi_01&col04", 0x320F, 0x2273, 1, 4},
        {"\\\\?\\HID#VID_320F&PID_2275&MI_01&COL0A#8&1a2b3c&0&0003#{4d1e55b2}", 0x320F, 0x2275, 1, 10},
        {"/dev/hidraw0?vid_0c76&pid_1630", 0x0C76, 0x1630, 0, 0},                  // no mi_, no col
        {"/dev/hidraw1?vid_1234", 0x1234, 0, 0, 0},
        {"no markers at all", 0, 0, 0, 0},
        {"/dev/hidraw2?vid_&pid_zz&mi_&col", 0, 0, 0, 0},                           // markers without digits
        {"/dev/hidraw2?vid_1320f&pid_FFFFF2273", 0x320F, 0x2273, 0, 0},             // low 16 bits
        {"", 0, 0, 0, 0},
    };
    for (const PathCase& c : cases) {
        // All rows share one loop, so the trace tags each failure with the path under test.
        SCOPED_TRACE(c.path);
        EXPECT_EQ(parseVendorId(c.path), c.vid);
        EXPECT_EQ(parseProductId(c.path), c.pid);
        EXPECT_EQ(parseInterfaceNumber(c.path), c.interfaceNumber);
        EXPECT_EQ(parseCollectionNumber(c.path), c.collection);
    }
}

TEST(InterfacePaths, MadePathsParseBackAndNameTheirNode) {
    EXPECT_EQ(makeInterfacePath("/dev/hidraw3", 0x320F, 0x2273, 1, 4), "/dev/hidraw3?vid_320f&pid_2273&mi_01&col04");
    EXPECT_EQ(makeInterfacePath("/dev/hidraw0", 0x0C76, 0x1630, 3, 0), "/dev/hidraw0?vid_0c76&pid_1630&mi_03");
    // A negative interface number leaves mi_ out and collection 0 leaves col out, as the expected
    // strings show.
    EXPECT_EQ(makeInterfacePath("sim:mouse", 0x320F, 0x2275, -1, 0), "sim:mouse?vid_320f&pid_2275");
    for (int mi : {-1, 0, 1, 0x1F})
        for (int col : {0, 1, 2, 16}) {
            const std::string p = makeInterfacePath("/dev/hidraw12", 0xABCD, 0x0001, mi, col);
            EXPECT_EQ(parseVendorId(p), 0xABCD);
            EXPECT_EQ(parseProductId(p), 0x0001);
            // A path made with a negative interface number carries no mi_ marker, so it parses
            // back as 0.
            EXPECT_EQ(parseInterfaceNumber(p), uint16_t(mi < 0 ? 0 : mi));
            EXPECT_EQ(parseCollectionNumber(p), uint16_t(col));
            EXPECT_EQ(interfaceNode(p), "/dev/hidraw12");
        }
    // A path with no markers is its own node.
    EXPECT_EQ(interfaceNode("/dev/hidraw5"), "/dev/hidraw5");
}

}  // namespace
}  // namespace vizor
