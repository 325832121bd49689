#pragma once
// Our own HID report descriptor parser: splits a descriptor into its top-level collections
// and lists, per collection, the report ids it uses, the report lengths and every main-item field.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vizor {

enum class HidReportType { input, output, feature };
constexpr int kHidReportTypeCount = 3;

// Bits of a main item's data (Input/Output/Feature).
constexpr uint32_t kHidFieldConstant = 0x01;  // else data
constexpr uint32_t kHidFieldVariable = 0x02;  // else array
constexpr uint32_t kHidFieldRelative = 0x04;
constexpr uint32_t kHidFieldNullState = 0x40;

// A usage in its extended 32-bit form: usage page in the high half, usage id in the low half.
constexpr uint16_t usagePageOf(uint32_t extendedUsage) { return uint16_t(extendedUsage >> 16); }
constexpr uint16_t usageIdOf(uint32_t extendedUsage) { return uint16_t(extendedUsage & 0xFFFF); }

// One Usage, or one Usage Minimum..Maximum pair, of a field, in descriptor order.
struct UsageEntry {
    uint32_t minimum = 0;  // extended usages
    uint32_t maximum = 0;  // == minimum for a single usage
    bool isRange = false;
    uint32_t count() const { return maximum >= minimum ? maximum - minimum + 1 : 1; }
};

struct ReportField {
    HidReportType type = HidReportType::input;
    uint8_t reportId = 0;      // 0 when the descriptor uses no report ids
    uint32_t bitOffset = 0;    // from the start of the report buffer, whose byte 0 is the report id
    uint32_t reportSize = 0;   // bits per element
    uint32_t reportCount = 0;  // elements
    uint32_t flags = 0;        // kHidField* bits
    int64_t logicalMinimum = 0;
    int64_t logicalMaximum = 0;
    int64_t physicalMinimum = 0;
    int64_t physicalMaximum = 0;
    int32_t unitExponent = 0;
    uint32_t unit = 0;
    uint16_t usagePage = 0;           // page of the first usage (the global page when there is none)
    std::vector<UsageEntry> usages;   // empty when the item declared none
    // Running totals of usages[i].count(), so that looking a usage up by index stays cheap on
    // long lists (filled by the parser; lookups walk the list when it does not match).
    std::vector<uint64_t> usageEnds;

    bool isConstant() const { return flags & kHidFieldConstant; }
    bool isVariable() const { return flags & kHidFieldVariable; }
    bool isArray() const { return !isVariable(); }
    // Arrays and one-bit variables are buttons; everything else carries values.
    bool isButton() const { return isArray() || reportSize == 1; }
    uint32_t bitLength() const { return reportSize * reportCount; }
    // Number of usages the entries cover (ranges counted whole).
    uint64_t usageCount() const;
    // The i-th usage of the expanded list; false when i is past its end.
    bool usageAt(uint64_t index, uint32_t& extendedUsage) const;
    // Usage of element i of a variable field: the last usage repeats for the remaining elements.
    bool elementUsage(uint32_t element, uint32_t& extendedUsage) const;
};

// Data bits of one report id, per report type, as seen by one collection.
struct ReportLayout {
    uint8_t reportId = 0;
    uint32_t bits[kHidReportTypeCount] = {0, 0, 0};
    bool present[kHidReportTypeCount] = {false, false, false};

    uint32_t bitsOf(HidReportType t) const { return bits[int(t)]; }
    bool has(HidReportType t) const { return present[int(t)]; }
    // Whole report length with the leading report id byte, 0 when the type is not used.
    uint32_t byteLength(HidReportType t) const { return has(t) ? (bitsOf(t) + 7) / 8 + 1 : 0; }
};

struct TopLevelCollection {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    uint8_t collectionType = 0;          // 1 application, 2 logical, ...
    std::vector<uint8_t> reportIds;      // in order of first use
    std::vector<ReportLayout> reports;   // one per report id, same order
    std::vector<ReportField> fields;     // main items in descriptor order, constants included

    const ReportLayout* report(uint8_t reportId) const;
    // Longest report of the type among this collection's report ids (0 when it has none).
    uint32_t reportByteLength(HidReportType t) const;
    bool hasReport(uint8_t reportId, HidReportType t) const;
};

struct ReportDescriptor {
    bool usesReportIds = false;
    std::vector<TopLevelCollection> collections;
};

// Limits that keep arbitrary input bounded.
constexpr uint32_t kMaxReportBytes = 16384;  // the largest report a HID transport carries
constexpr uint32_t kMaxReportSizeBits = 256;
constexpr size_t kMaxGlobalStackDepth = 16;
constexpr size_t kMaxCollectionDepth = 64;
constexpr size_t kMaxDescriptorBytes = 65536;

// Parses the whole descriptor. On failure returns false, leaves `out` empty and, when
// `error` is given, says what was wrong and at which byte offset.
bool parseReportDescriptor(std::span<const uint8_t> bytes, ReportDescriptor& out, std::string* error = nullptr);

}  // namespace vizor
