/*
 * Checks how buildDataItems lays out a top-level collection's input capabilities as a flat list of
 * HidDataItem, and how unpackDataItems fills that list from one raw report. The DataItems fixture
 * parses kButtonsAndValues and builds the input items of its only collection once in SetUp.
 * unpack() then feeds byte vectors into those same items, so state from one unpack carries into
 * the next. Button items come first, one per capability, followed by one value item per usage; an
 * unpack changes only the items of the report's own id. Two more tests repeat this on a shared
 * keyboard dump and on kConsumerAndVendor.
 */
#include <gtest/gtest.h>

#include "descriptor_fixtures.h"
#include "transport/hid_data_items.h"
#include "transport/report_descriptor.h"

namespace vizor {
namespace {

// Consumer collection: id 1 = a two-element array over E9/EA/E2 (three capabilities) and four
// one-bit buttons B5..B8 (one range capability); id 2 = X and Y values, signed 8 bits.
const std::vector<uint8_t> kButtonsAndValues = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,
    0x85, 0x01,
    0x15, 0x01, 0x25, 0x03, 0x75, 0x08, 0x95, 0x02, 0x09, 0xE9, 0x09, 0xEA, 0x09, 0xE2, 0x81, 0x00,
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x04, 0x19, 0xB5, 0x29, 0xB8, 0x81, 0x02,
    0x95, 0x04, 0x81, 0x01,
    0x85, 0x02,
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31, 0x15, 0x81, 0x25, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02,
    0xC0,
};

class DataItems : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parseReportDescriptor(kButtonsAndValues, descriptor_));
        counts_ = buildDataItems(tlc(), HidReportType::input, items_);
    }
    const TopLevelCollection& tlc() const { return descriptor_.collections[0]; }
    // Taking the report by value lets each test pass a braced list directly.
    bool unpack(std::vector<uint8_t> report) {
        return unpackDataItems(tlc(), report.data(), report.size(), HidReportType::input, items_);
    }
    std::vector<uint16_t> listOf(size_t item) const { return items_[item].usages; }

    ReportDescriptor descriptor_;
    std::vector<HidDataItem> items_;
    HidCapabilityCounts counts_;
};

TEST_F(DataItems, OneButtonItemPerCapabilityThenOneValueItemPerUsage) {
    // The array's three usages each count as a capability and the B5..B8 range counts as one,
    // giving four button capabilities. X and Y give two value capabilities.
    EXPECT_EQ(counts_.buttonCaps, 4);
    EXPECT_EQ(counts_.valueCaps, 2);
    ASSERT_EQ(items_.size(), 6u);
    // Single-usage capabilities have equal minimum and maximum; only the range item spans B5..B8.
    const uint32_t mins[] = {0xE9, 0xEA, 0xE2, 0xB5};
    const uint32_t maxs[] = {0xE9, 0xEA, 0xE2, 0xB8};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_TRUE(items_[i].isButtonData);
        EXPECT_EQ(items_[i].usagePage, 0x0C);
        EXPECT_EQ(items_[i].reportId, 1u);
        EXPECT_EQ(items_[i].usageMinimum, mins[i]);
        EXPECT_EQ(items_[i].usageMaximum, maxs[i]);
        // Room for every usage of the page one report can carry: 2 array elements + 4 bits.
        EXPECT_EQ(items_[i].usages.size(), 6u);
        EXPECT_EQ(items_[i].status, kHidpStatusSuccess);
    }
    EXPECT_FALSE(items_[4].isButtonData);
    EXPECT_EQ(items_[4].usagePage, 0x01);
    EXPECT_EQ(items_[4].usage, 0x30);
    EXPECT_EQ(items_[5].usage, 0x31);
    EXPECT_EQ(items_[5].reportId, 2u);
}

TEST_F(DataItems, ButtonItemsKeepOnlyTheirRangeInOrderAndEndWithZero) {
    // Array elements 1 -> E9 and 3 -> E2; bits 0 and 2 -> B5 and B7.
    ASSERT_TRUE(unpack({0x01, 0x01, 0x03, 0x05}));
    // Item 0 covers only E9, so of the pressed E9, E2, B5 and B7 it keeps just E9. The unused
    // slots of its six stay zero, and that zero also ends the list.
    EXPECT_EQ(listOf(0), (std::vector<uint16_t>{0xE9, 0, 0, 0, 0, 0}));
    // Item 1 covers EA, which is not pressed, so its list starts with the terminating zero.
    EXPECT_EQ(listOf(1)[0], 0);
    EXPECT_EQ(listOf(2)[0], 0xE2);
    EXPECT_EQ(listOf(2)[1], 0);
    EXPECT_EQ(listOf(3)[0], 0xB5);
    EXPECT_EQ(listOf(3)[1], 0xB7);
    EXPECT_EQ(listOf(3)[2], 0);
    // Every id-1 item is marked set, including item 1 whose list is empty.
    for (size_t i = 0; i < 4; ++i) EXPECT_TRUE(items_[i].isDataSet);
    // Value items of report id 2 were not touched.
    EXPECT_FALSE(items_[4].isDataSet);
    EXPECT_EQ(items_[4].rawValue, 0u);
}

TEST_F(DataItems, ValueItemsReadRawAndScaledValuesAndLeaveOtherIdsAlone) {
    // 0x0F sets all four bits, so item 3 holds B5..B8 before the id-2 report arrives.
    ASSERT_TRUE(unpack({0x01, 0x02, 0x00, 0x0F}));
    const std::vector<uint16_t> buttonsBefore = listOf(3);
    ASSERT_TRUE(unpack({0x02, 0xFF, 0x05}));
    EXPECT_EQ(items_[4].rawValue, 0xFFu);
    // The logical minimum is -127 (0x81), so the field is signed and raw 0xFF reads as -1, while
    // raw 5 stays 5.
    EXPECT_EQ(items_[4].scaledValue, -1);
    EXPECT_EQ(items_[5].rawValue, 5u);
    EXPECT_EQ(items_[5].scaledValue, 5);
    EXPECT_TRUE(items_[5].isDataSet);
    EXPECT_EQ(listOf(3), buttonsBefore);
}

TEST_F(DataItems, ReportOfAnUnknownIdChangesNothing) {
    const std::vector<HidDataItem> before = items_;
    // Id 9 is not in the descriptor; the unpack still reports success, and every item keeps its
    // usages, set flag and raw value.
    EXPECT_TRUE(unpack({0x09, 0xFF, 0xFF, 0xFF}));
    for (size_t i = 0; i < items_.size(); ++i) {
        EXPECT_EQ(items_[i].usages, before[i].usages);
        EXPECT_EQ(items_[i].isDataSet, before[i].isDataSet);
        EXPECT_EQ(items_[i].rawValue, before[i].rawValue);
    }
}

TEST_F(DataItems, ValueThatCannotBeReadFailsTheUnpack) {
    // The single byte gives the id but not X and Y, so the first value item records an
    // invalid-length status and the unpack fails.
    EXPECT_FALSE(unpack({0x02}));  // id 2 without its data bytes
    EXPECT_EQ(items_[4].status, kHidpStatusInvalidReportLength);
    EXPECT_FALSE(items_[4].isDataSet);
    std::vector<uint8_t> empty;
    // A zero-length report has no id byte at all and fails as well.
    EXPECT_FALSE(unpackDataItems(tlc(), empty.data(), 0, HidReportType::input, items_));
}

TEST(DataItemsOnRealDescriptors, BitmapKeyboardWithTwoRangesInOneField) {
    VIZOR_LOAD_SHARED_DESCRIPTOR(bytes, "keyboard_nkro_multi_tlc");
    ReportDescriptor d;
    ASSERT_TRUE(parseReportDescriptor(bytes, d));
    // Collections are indexed from zero, so index 2 is the third collection of that dump. The
    // macro above skips the test when the dump is absent.
    const TopLevelCollection& keyboard = d.collections[2];
    std::vector<HidDataItem> items;
    const HidCapabilityCounts counts = buildDataItems(keyboard, HidReportType::input, items);
    ASSERT_EQ(counts.buttonCaps, 2);
    EXPECT_EQ(items[0].usageMinimum, 0xE0u);
    EXPECT_EQ(items[1].usageMaximum, 0x2Fu);
    // Bit 12 is the fifth usage of the second range, which puts eight bits (from E0) in the first
    // range and 0x00..0x2F, 48 usages, in the second: 8 + 48 = 56 slots.
    EXPECT_EQ(items[0].usages.size(), 56u);
    // Bit 0 = Left Control (E0), bit 12 = the fifth usage of the second range (0x04, "a").
    std::vector<uint8_t> report(8, 0);
    // Byte 0 is the report id. Byte 1 bit 0 is report bit 0; in byte 2, the value 0x10 is that
    // byte's bit 4, which is report bit 12.
    report[0] = 3;
    report[1] = 0x01;
    report[2] = 0x10;
    ASSERT_TRUE(unpackDataItems(keyboard, report.data(), report.size(), HidReportType::input, items));
    EXPECT_EQ(items[0].usages[0], 0xE0);
    EXPECT_EQ(items[0].usages[1], 0);
    EXPECT_EQ(items[1].usages[0], 0x04);
    EXPECT_EQ(items[1].usages[1], 0);
}

TEST(DataItemsOnRealDescriptors, ConsumerArrayNotification) {
    ReportDescriptor d;
    ASSERT_TRUE(parseReportDescriptor(test::kConsumerAndVendor, d));
    std::vector<HidDataItem> items;
    buildDataItems(d.collections[0], HidReportType::input, items);
    ASSERT_EQ(items.size(), 1u);
    // Id 3 is followed by the 16-bit element stored low byte first: 0x05, 0x10 gives 0x1005.
    const std::vector<uint8_t> report = {0x03, 0x05, 0x10};  // usage 0x1005
    ASSERT_TRUE(unpackDataItems(d.collections[0], report.data(), report.size(), HidReportType::input, items));
    EXPECT_EQ(items[0].usages[0], 0x1005);
}

}  // namespace
}  // namespace vizor
