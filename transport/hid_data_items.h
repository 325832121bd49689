#pragma once
// The data items of one top-level collection: one button item per button capability and one
// value item per value usage, and the unpacking of a received report into them.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "transport/report_descriptor.h"

namespace vizor {

// Unpacking status codes, numbered as the Windows HID parser numbers them.
constexpr uint32_t kHidpStatusSuccess = 0x00110000;
constexpr uint32_t kHidpStatusInvalidReportLength = 0xC0110003;
constexpr uint32_t kHidpStatusUsageNotFound = 0xC0110004;
constexpr uint32_t kHidpStatusValueOutOfRange = 0xC0110005;
constexpr uint32_t kHidpStatusBadLogPhyValues = 0xC0110006;
constexpr uint32_t kHidpStatusBufferTooSmall = 0xC0110007;

struct HidDataItem {
    bool isButtonData = false;
    uint16_t usagePage = 0;
    uint32_t status = kHidpStatusSuccess;
    uint32_t reportId = 0;
    bool isDataSet = false;
    // button item
    uint32_t usageMinimum = 0;
    uint32_t usageMaximum = 0;
    std::vector<uint16_t> usages;  // capacity = maximum usage list length; 0-terminated when short
    // value item
    uint16_t usage = 0;
    uint32_t rawValue = 0;
    int32_t scaledValue = 0;
    // Where a value item's usage lives (index into the collection's fields, element), set by
    // buildDataItems; -1 makes unpacking look the usage up.
    int32_t fieldIndex = -1;
    uint32_t element = 0;
};

struct HidCapabilityCounts {
    uint16_t buttonCaps = 0;
    uint16_t valueCaps = 0;
};

// Limits per report type that keep a hostile descriptor from claiming unbounded memory; real
// devices stay far below them. Filling stops when the item array is full, and usage lists
// beyond the entry budget get one entry.
constexpr size_t kMaxDataItems = 0xFFFF;
constexpr size_t kMaxUsageListEntries = size_t(1) << 20;

// Builds the items of one report type: button items first, then value items, each in
// descriptor order. Returns how many button and value capabilities the type has.
HidCapabilityCounts buildDataItems(const TopLevelCollection& tlc, HidReportType type, std::vector<HidDataItem>& items);

// How many usages of the page one report of the type can hold at most (button fields only).
uint32_t maxUsageListLength(const TopLevelCollection& tlc, HidReportType type, uint16_t usagePage);

// Fills the items whose report id equals report[0] (low byte); items of other report ids stay
// untouched. Button items keep the pressed usages inside [minimum, maximum] in their order,
// followed by a 0 when the list is not full. False when a value item could not be read
// (or the report is empty).
bool unpackDataItems(const TopLevelCollection& tlc, const uint8_t* report, size_t length, HidReportType type,
                     std::vector<HidDataItem>& items);

}  // namespace vizor
