/*
 * Tests the HID report descriptor parser on recorded descriptors loaded by name, on small
 * hand-written byte sequences and on the project's consumer-and-vendor layout. Each test parses
 * into a ReportDescriptor and checks its top-level collections: usage page and usage, report ids,
 * byte lengths per report type, and fields with their offsets, limits and usages. A parameterized
 * suite gives malformed inputs that must fail with an error and leave no collections behind. A
 * randomized test damages real descriptors and requires every accepted result to stay within
 * kMaxReportBytes.
 */
#include <gtest/gtest.h>

#include <random>

#include "descriptor_fixtures.h"
#include "transport/report_descriptor.h"

namespace vizor {
namespace {

using test::kConsumerAndVendor;

// Per the field comment, a descriptor without report ids still expects one leading byte, so
// vendor_only_64byte expects 65 rather than 64.
struct ExpectedReport {
    uint8_t id;
    uint32_t input, output, feature;  // bytes with the id byte, 0 = none
};

struct ExpectedCollection {
    uint16_t usagePage, usage;
    std::vector<ExpectedReport> reports;
};

// One recorded descriptor, named by the fixture it is loaded from, with its expected collections
// in descriptor order.
struct SharedCase {
    const char* name;
    bool usesReportIds;
    std::vector<ExpectedCollection> collections;
};

// Lets gtest name each parameter by its descriptor name in test names and failure output.
void PrintTo(const SharedCase& c, std::ostream* os) { *os << c.name; }

class SharedDescriptors : public ::testing::TestWithParam<SharedCase> {};

TEST_P(SharedDescriptors, SplitIntoTopLevelCollectionsWithReportLengths) {
    const SharedCase& c = GetParam();
    // The macro declares bytes holding the named recorded descriptor, used by the parse call
    // below.
    VIZOR_LOAD_SHARED_DESCRIPTOR(bytes, c.name);
    ReportDescriptor d;
    std::string error;
    ASSERT_TRUE(parseReportDescriptor(bytes, d, &error)) << error;
    EXPECT_EQ(d.usesReportIds, c.usesReportIds);
    // ASSERT rather than EXPECT, because the loops below index both vectors up to the expected
    // count.
    ASSERT_EQ(d.collections.size(), c.collections.size());
    for (size_t i = 0; i < c.collections.size(); ++i) {
        SCOPED_TRACE("collection " + std::to_string(i + 1));
        const TopLevelCollection& got = d.collections[i];
        const ExpectedCollection& want = c.collections[i];
        EXPECT_EQ(got.usagePage, want.usagePage);
        EXPECT_EQ(got.usage, want.usage);
        ASSERT_EQ(got.reports.size(), want.reports.size());
        for (size_t r = 0; r < want.reports.size(); ++r) {
            SCOPED_TRACE("report id " + std::to_string(want.reports[r].id));
            // reportIds and reports are compared at the same index, so the two lists must stay in
            // step, one entry per id in the same order.
            EXPECT_EQ(got.reportIds[r], want.reports[r].id);
            EXPECT_EQ(got.reports[r].reportId, want.reports[r].id);
            EXPECT_EQ(got.reports[r].byteLength(HidReportType::input), want.reports[r].input);
            EXPECT_EQ(got.reports[r].byteLength(HidReportType::output), want.reports[r].output);
            EXPECT_EQ(got.reports[r].byteLength(HidReportType::feature), want.reports[r].feature);
        }
    }
}

// Each row lists collections as {usagePage, usage, {{id, input, output, feature}}}, and 0 for a
// type means no report of that type. In keyboard_nkro_multi_tlc, id 4 appears under two
// collections with different lengths, so lengths are kept per collection rather than per id.
INSTANTIATE_TEST_SUITE_P(
    RealDevices, SharedDescriptors,
    ::testing::Values(
        // Mouse interface with mouse, consumer, system, feature-only and vendor collections.
        SharedCase{"gaming_mouse_b_multi_tlc", true,
                   {{0x01, 0x02, {{1, 7, 0, 0}}},
                    {0x0C, 0x01, {{2, 3, 0, 0}}},
                    {0x01, 0x80, {{3, 2, 0, 0}}},
                    {0x01, 0x00, {{5, 0, 0, 8}}},
                    {0xFF00, 0x0E, {{186, 32, 32, 0}}}}},
        // Headset HID interface: one consumer collection, no report ids (id byte 0 still counted).
        SharedCase{"headset_consumer_telephony", false, {{0x0C, 0x01, {{0, 5, 5, 0}}}}},
        SharedCase{"mouse_boot_wheel", false, {{0x01, 0x02, {{0, 5, 0, 0}}}}},
        SharedCase{"vendor_only_64byte", false, {{0xFF00, 0x01, {{0, 65, 65, 0}}}}},
        // Report id 4 carries on into the last collection, which has no Report ID item of its own.
        SharedCase{"keyboard_nkro_multi_tlc", true,
                   {{0x01, 0x80, {{1, 2, 0, 0}}},
                    {0x0C, 0x01, {{2, 3, 0, 0}}},
                    {0x01, 0x06, {{3, 8, 0, 0}}},
                    {0x01, 0x06, {{4, 8, 0, 0}}},
                    {0x01, 0x06, {{4, 0, 2, 0}}}}},
        // One id's fields spread over nested collections, interleaved with another id.
        SharedCase{"receiver_nested_report_ids", true,
                   {{0x01, 0x02, {{0x1A, 10, 0, 0}, {0x12, 0, 0, 2}}},
                    {0x0C, 0x01, {{0x1F, 3, 0, 0}, {0x17, 0, 0, 2}}}}},
        // 2-byte Report Count; Report ID given after other globals.
        SharedCase{"joystick_hat_many_axes", true, {{0x01, 0x04, {{1, 64, 0, 0}, {0x58, 0, 64, 0}, {0x59, 0, 0, 129}}}}},
        // Depth-0 Logical collections count as top level.
        SharedCase{"touchscreen_logical_tlcs", true,
                   {{0x0D, 0x04, {{1, 62, 0, 2}}},
                    {0x0D, 0x0E, {{3, 0, 0, 3}}},
                    {0x01, 0x02, {{4, 6, 0, 0}}},
                    {0xFF00, 0x01, {{5, 0, 0, 26}}},
                    {0x14, 0x2B, {{7, 0, 3, 65}}},
                    {0x14, 0x2C, {{8, 6, 72, 0}}}}}));

// Push and Pop must save and restore global items such as Report Size, so a collection after a Pop
// sees the restored size rather than one set inside the pushed block.
TEST(ReportDescriptorParser, PopRestoresReportSizeAcrossSiblingCollections) {
    VIZOR_LOAD_SHARED_DESCRIPTOR(bytes, "combo_kbd_touchpad_pushpop");
    ReportDescriptor d;
    std::string error;
    ASSERT_TRUE(parseReportDescriptor(bytes, d, &error)) << error;
    ASSERT_EQ(d.collections.size(), 11u);
    // In this fixture, the second collection is the mouse, as its usage 0x02 confirms.
    const TopLevelCollection& mouse = d.collections[1];
    EXPECT_EQ(mouse.usage, 0x02);
    // Feature id 2: two 2-bit fields and 4 bits of padding, one data byte only when Pop restored the size.
    EXPECT_EQ(mouse.report(2)->byteLength(HidReportType::feature), 2u);
    EXPECT_EQ(mouse.report(2)->byteLength(HidReportType::input), 6u);
    // Ids appear out of order: 10 before 9.
    EXPECT_EQ(d.collections[7].reportIds, (std::vector<uint8_t>{10, 9, 11}));
}

// A 4-byte usage carries its own page in its high 16 bits and must not take the current Usage
// Page, while short usages are combined with that page.
TEST(ReportDescriptorParser, ExtendedUsagesKeepTheirOwnPage) {
    VIZOR_LOAD_SHARED_DESCRIPTOR(bytes, "ups_extended_usages");
    ReportDescriptor d;
    ASSERT_TRUE(parseReportDescriptor(bytes, d));
    ASSERT_EQ(d.collections.size(), 1u);
    EXPECT_EQ(d.collections[0].usagePage, 0x84);
    EXPECT_EQ(d.collections[0].reportIds.size(), 29u);
    // First field: feature id 1, five bits; four short usages on page 0x85, then 0x0084:0061.
    const ReportField& f = d.collections[0].fields.front();
    EXPECT_EQ(f.type, HidReportType::feature);
    EXPECT_EQ(f.reportId, 1);
    // Offset 8 because the first byte of a report with an id is the id itself.
    EXPECT_EQ(f.bitOffset, 8u);
    EXPECT_EQ(f.reportCount, 5u);
    ASSERT_EQ(f.usages.size(), 5u);
    // Usages are stored as page << 16 | usage, so 0x008500D0 is usage 0xD0 on page 0x85.
    EXPECT_EQ(f.usages[0].minimum, 0x008500D0u);
    EXPECT_EQ(f.usages[4].minimum, 0x00840061u);
    EXPECT_EQ(f.usagePage, 0x85);
}

TEST(ReportDescriptorParser, FieldsCarryOffsetsLimitsAndUsages) {
    VIZOR_LOAD_SHARED_DESCRIPTOR(bytes, "gaming_mouse_b_multi_tlc");
    ReportDescriptor d;
    ASSERT_TRUE(parseReportDescriptor(bytes, d));
    const auto& mouse = d.collections[0].fields;
    ASSERT_EQ(mouse.size(), 4u);
    // Buttons 1..3 in 5 one-bit elements, 3 bits of padding, X/Y 16-bit, wheel 8-bit.
    EXPECT_TRUE(mouse[0].isVariable());
    EXPECT_TRUE(mouse[0].isButton());
    EXPECT_EQ(mouse[0].usagePage, 0x09);
    ASSERT_EQ(mouse[0].usages.size(), 1u);
    EXPECT_TRUE(mouse[0].usages[0].isRange);
    EXPECT_EQ(mouse[0].usages[0].minimum, 0x00090001u);
    EXPECT_EQ(mouse[0].usages[0].maximum, 0x00090003u);
    EXPECT_TRUE(mouse[1].isConstant());
    // The padding starts after the id byte and the five button bits: 8 + 5 = 13.
    EXPECT_EQ(mouse[1].bitOffset, 8u + 5);
    // X and Y share one field of two 16-bit elements starting at bit 16, so the wheel starts at 16
    // + 2 × 16 = 48.
    EXPECT_EQ(mouse[2].bitOffset, 16u);
    EXPECT_EQ(mouse[2].reportSize, 16u);
    EXPECT_EQ(mouse[2].logicalMinimum, -32767);
    EXPECT_EQ(mouse[2].logicalMaximum, 32767);
    EXPECT_EQ(mouse[2].usages.size(), 2u);
    EXPECT_EQ(mouse[3].bitOffset, 48u);
    EXPECT_EQ(mouse[3].logicalMinimum, -127);
    // Vendor collection: "26 ff 00" is 255, and the page is the collection's own.
    const ReportField& vendorOut = d.collections[4].fields[0];
    EXPECT_EQ(vendorOut.type, HidReportType::output);
    EXPECT_EQ(vendorOut.logicalMaximum, 255);
    EXPECT_EQ(vendorOut.usagePage, 0xFF00);
}

// By HID rules a 1-byte Logical Maximum is signed, so 0xFF would read as -1. The parser must read
// it as 255 when the signed value falls below a non-negative minimum.
TEST(ReportDescriptorParser, OneByteMaximumBelowNonNegativeMinimumReadsUnsigned) {
    // Logical 0..0xFF written with a 1-byte maximum, as many devices do.
    const std::vector<uint8_t> bytes = {0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01, 0x15, 0x00, 0x25, 0xFF,
                                        0x75, 0x08, 0x95, 0x02, 0x09, 0x01, 0x81, 0x02, 0xC0};
    ReportDescriptor d;
    ASSERT_TRUE(parseReportDescriptor(bytes, d));
    EXPECT_EQ(d.collections[0].fields[0].logicalMaximum, 255);
}

// hasReport checks both the id and the report type, so id 4 is found as output in the vendor
// collection but not as input in the consumer one.
TEST(ReportDescriptorParser, OurConsumerAndVendorLayout) {
    ReportDescriptor d;
    ASSERT_TRUE(parseReportDescriptor(kConsumerAndVendor, d));
    ASSERT_EQ(d.collections.size(), 2u);
    EXPECT_EQ(d.collections[0].reportByteLength(HidReportType::input), 3u);
    EXPECT_EQ(d.collections[1].usagePage, 0xFF1C);
    EXPECT_EQ(d.collections[1].usage, 0x92);
    EXPECT_EQ(d.collections[1].reportByteLength(HidReportType::input), 64u);
    EXPECT_EQ(d.collections[1].reportByteLength(HidReportType::output), 64u);
    EXPECT_TRUE(d.collections[1].hasReport(4, HidReportType::output));
    EXPECT_FALSE(d.collections[0].hasReport(4, HidReportType::input));
}

TEST(ReportDescriptorParser, UsagePageGivenAfterItsUsagesStillApplies) {
    // Usage E9 before any Usage Page, the page following it: E9 is a consumer usage.
    // Then E9 on Consumer and 0x20 on Telephony in one item: each keeps its own page.
    const std::vector<uint8_t> bytes = {0xA1, 0x01,
                                        0x09, 0xE9, 0x05, 0x0C, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02,
                                        0x09, 0xE9, 0x05, 0x0B, 0x09, 0x20, 0x95, 0x02, 0x81, 0x02,
                                        0x95, 0x05, 0x81, 0x01, 0xC0};
    ReportDescriptor d;
    ASSERT_TRUE(parseReportDescriptor(bytes, d));
    const auto& fields = d.collections[0].fields;
    ASSERT_EQ(fields.size(), 3u);
    EXPECT_EQ(fields[0].usages[0].minimum, 0x000C00E9u);
    EXPECT_EQ(fields[1].usages[0].minimum, 0x000C00E9u);
    EXPECT_EQ(fields[1].usages[1].minimum, 0x000B0020u);
    // The length counts the id byte as well as the data, though this descriptor declares no Report
    // ID.
    EXPECT_EQ(d.collections[0].reportByteLength(HidReportType::input), 2u);
}

// Both item kinds must be stepped over by their declared size, so the Usage between them still
// reaches the Input item.
TEST(ReportDescriptorParser, LongItemsAndDelimitersAreSkipped) {
    const std::vector<uint8_t> bytes = {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,
                                        0xFE, 0x03, 0x10, 0xAA, 0xBB, 0xCC,  // long item, 3 data bytes
                                        0xA9, 0x01, 0x09, 0x30, 0xA9, 0x00,  // delimiter open/close
                                        0x75, 0x08, 0x95, 0x01, 0x81, 0x02, 0xC0};
    ReportDescriptor d;
    std::string error;
    ASSERT_TRUE(parseReportDescriptor(bytes, d, &error)) << error;
    ASSERT_EQ(d.collections[0].fields.size(), 1u);
    EXPECT_EQ(d.collections[0].fields[0].usages[0].minimum, 0x00010030u);
}

struct MalformedCase {
    const char* what;
    std::vector<uint8_t> bytes;
};

void PrintTo(const MalformedCase& c, std::ostream* os) { *os << c.what; }

class MalformedDescriptors : public ::testing::TestWithParam<MalformedCase> {};

// Besides clearing earlier output, a failure must set a non-empty error so callers can report why.
TEST_P(MalformedDescriptors, ReturnAnErrorAndNothingElse) {
    ReportDescriptor d;
    d.collections.emplace_back();  // must be cleared
    std::string error;
    EXPECT_FALSE(parseReportDescriptor(GetParam().bytes, d, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(d.collections.empty());
}

// Each case trips a different rule: truncation inside an item, an unbalanced collection or
// Push/Pop, report id 0, a Main item at depth 0, sizes or totals past the report limit, and 400
// opened collections or 100 Pushes with nothing closing them.
INSTANTIATE_TEST_SUITE_P(
    Cases, MalformedDescriptors,
    ::testing::Values(
        MalformedCase{"empty", {}},
        MalformedCase{"truncated short item", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x26, 0xFF}},
        MalformedCase{"truncated long item", {0x05, 0x01, 0xA1, 0x01, 0xFE, 0x10, 0x00, 0x01}},
        MalformedCase{"unclosed collection", {0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        MalformedCase{"end collection without collection", {0xC0}},
        MalformedCase{"pop without push", {0xA1, 0x01, 0xB4, 0xC0}},
        MalformedCase{"report id 0", {0xA1, 0x01, 0x85, 0x00, 0xC0}},
        MalformedCase{"main item outside a collection", {0x75, 0x08, 0x95, 0x01, 0x81, 0x02}},
        // 0xFFFFFFFF elements of 8 bits: far beyond any report.
        MalformedCase{"huge report count", {0xA1, 0x01, 0x75, 0x08, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0xC0}},
        MalformedCase{"huge report size", {0xA1, 0x01, 0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x95, 0x01, 0x81, 0x02, 0xC0}},
        MalformedCase{"reports adding up past the limit",
                      {0xA1, 0x01, 0x75, 0x08, 0x96, 0x00, 0x20, 0x81, 0x02, 0x81, 0x02, 0x81, 0x02, 0xC0}},
        MalformedCase{"collections nested without end", std::vector<uint8_t>(400, 0xA1)},
        MalformedCase{"push without end", std::vector<uint8_t>(100, 0xA4)}));

// Random damage to real descriptors must never crash or grow without bound (run under the sanitizers).
TEST(ReportDescriptorParser, SurvivesRandomlyDamagedDescriptors) {
    // Seeds are the built-in descriptor plus each recorded one the loader returns non-empty, so
    // the test still runs with only the first.
    std::vector<std::vector<uint8_t>> seeds = {kConsumerAndVendor};
    for (const char* name : {"combo_kbd_touchpad_pushpop", "ups_extended_usages", "joystick_hat_many_axes"}) {
        auto bytes = test::sharedDescriptor(name);
        if (!bytes.empty()) seeds.push_back(std::move(bytes));
    }
    // A fixed seed makes every run apply the same damage, so a failure reproduces.
    std::mt19937 rng(20261212);
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        std::vector<uint8_t> bytes = seeds[size_t(round) % seeds.size()];
        // Each round makes 1 to 8 edits: overwrite a byte, cut the vector to a shorter random
        // length, or insert a random byte.
        const int damage = 1 + int(rng() % 8);
        // The empty check stops editing once a cut has emptied the vector, since rng() % 0 would
        // divide by zero.
        for (int k = 0; k < damage && !bytes.empty(); ++k) {
            switch (rng() % 3) {
                case 0: bytes[rng() % bytes.size()] = uint8_t(rng()); break;
                // The new length can be 0, which ends further edits in this round.
                case 1: bytes.resize(rng() % bytes.size()); break;
                default: bytes.insert(bytes.begin() + long(rng() % bytes.size()), uint8_t(rng())); break;
            }
        }
        ReportDescriptor d;
        std::string error;
        // An accepted input must yield only reports within kMaxReportBytes, and a rejected one
        // must still explain itself.
        if (parseReportDescriptor(bytes, d, &error)) {
            ++parsed;
            for (const auto& tlc : d.collections)
                for (HidReportType t : {HidReportType::input, HidReportType::output, HidReportType::feature})
                    EXPECT_LE(tlc.reportByteLength(t), kMaxReportBytes);
        } else {
            EXPECT_FALSE(error.empty());
        }
    }
    // At least one damaged input must still parse, so the success path is exercised and not only
    // rejection.
    EXPECT_GT(parsed, 0);
}

}  // namespace
}  // namespace vizor
