/*
 * Turns a parsed top-level collection into a flat list of data items, one per usage entry of each
 * button field and one per usage of each value field, then fills those items from a raw report.
 * buildDataItems must run first: it sizes each button item's usage list and records each value
 * item's field and element. unpackDataItems tries that recorded field first and falls back to a
 * search by page and usage. Within one call, button items that share a page and list capacity
 * share one scan of the report.
 */
#include "transport/hid_data_items.h"

#include <algorithm>
#include <map>

namespace vizor {

namespace {

// Data fields are the non-constant fields of the requested report type.
bool isDataField(const ReportField& f, HidReportType type) { return f.type == type && !f.isConstant(); }

// A field without usages matches by its usagePage; otherwise it matches when any entry's minimum
// lies on the page.
bool fieldHasPage(const ReportField& f, uint16_t page) {
    if (f.usages.empty()) return f.usagePage == page;
    return std::any_of(f.usages.begin(), f.usages.end(),
                       [&](const UsageEntry& e) { return usagePageOf(e.minimum) == page; });
}

// Reads `bits` (at most 32 used) little-endian bits at `bitOffset`; false when the report is too short.
bool extractBits(const uint8_t* report, size_t length, uint64_t bitOffset, uint32_t bits, uint32_t& value) {
    // A 2-byte report (16 bits) read at offset 12 for 8 bits would end at bit 20, so it fails.
    if (bitOffset + bits > uint64_t(length) * 8) return false;
    // Bits past 32 are checked against the report length but not read.
    const uint32_t take = std::min<uint32_t>(bits, 32);
    uint64_t v = 0;
    for (uint32_t i = 0; i < take; ++i) {
        const uint64_t bit = bitOffset + i;
        if (report[bit / 8] & (1u << (bit % 8))) v |= uint64_t(1) << i;
    }
    value = uint32_t(v);
    return true;
}

int64_t signExtend(uint32_t raw, uint32_t bits) {
    // Widths of 0 and of 32 or more are taken as already signed 32-bit values.
    if (bits == 0 || bits >= 32) return int32_t(raw);
    const uint32_t sign = 1u << (bits - 1);
    // With 4 bits and raw 0xE, this gives 6 − 8 = −2.
    return int64_t(raw & (sign - 1)) - int64_t(raw & sign);
}

// All pressed usages of one page in the report, as the Windows parser's GetUsages lists them.
uint32_t collectUsages(const TopLevelCollection& tlc, const uint8_t* report, size_t length, HidReportType type,
                       uint16_t page, std::vector<uint16_t>& out, size_t capacity) {
    // Byte 0 is the report id; only fields with that id are scanned.
    const uint8_t id = report[0];
    for (const ReportField& f : tlc.fields) {
        if (!isDataField(f, type) || !f.isButton() || f.reportId != id) continue;
        // A single field too long for the report fails the whole list, even when earlier fields
        // already added usages.
        if (uint64_t(f.bitOffset) + f.bitLength() > uint64_t(length) * 8) return kHidpStatusInvalidReportLength;
        for (uint32_t i = 0; i < f.reportCount; ++i) {
            uint32_t value = 0;
            extractBits(report, length, uint64_t(f.bitOffset) + uint64_t(i) * f.reportSize, f.reportSize, value);
            uint32_t usage = 0;
            // In a variable field each set element stands for its own usage. In an array field
            // each element holds a logical value that indexes the usage list, so logical range
            // 1..10 with value 3 picks usage index 2.
            if (f.isVariable()) {
                if (value == 0 || !f.elementUsage(i, usage)) continue;
            } else {
                const int64_t v = f.logicalMinimum < 0 ? signExtend(value, f.reportSize) : int64_t(value);
                if (v < f.logicalMinimum || v > f.logicalMaximum) continue;
                if (!f.usageAt(uint64_t(v - f.logicalMinimum), usage)) continue;
            }
            // Usage id 0 is never listed.
            if (usagePageOf(usage) != page || usageIdOf(usage) == 0) continue;
            // Returns at once when capacity is exceeded; out keeps the usages found so far.
            if (out.size() >= capacity) return kHidpStatusBufferTooSmall;
            out.push_back(usageIdOf(usage));
        }
    }
    return kHidpStatusSuccess;
}

struct FoundValue {
    const ReportField* field = nullptr;
    uint32_t element = 0;
};

// The value field and element carrying (page, usage) in reports of this id.
FoundValue findValue(const TopLevelCollection& tlc, HidReportType type, uint8_t id, uint16_t page, uint16_t usage) {
    // Matched as a single 32-bit page<<16 | id value, the same form as UsageEntry minimum and
    // maximum.
    const uint32_t wanted = (uint32_t(page) << 16) | usage;
    for (const ReportField& f : tlc.fields) {
        if (!isDataField(f, type) || f.isButton() || f.reportId != id) continue;
        // A field without usages matches only usage 0 of its page, at element 0.
        if (f.usages.empty() && wanted == uint32_t(f.usagePage) << 16) return {&f, 0};
        // Counts elements across the field's entries: with entries of 3 and 5 usages and a match 2
        // into the second, the element is 5, found only when reportCount exceeds 5.
        uint64_t index = 0;
        for (const UsageEntry& e : f.usages) {
            if (wanted >= e.minimum && wanted <= e.maximum) {
                index += wanted - e.minimum;
                if (index < f.reportCount) return {&f, uint32_t(index)};
                // A match past reportCount ends the search in this field; later fields are still
                // tried.
                break;
            }
            index += e.count();
        }
    }
    return {};
}

void unpackValue(const TopLevelCollection& tlc, const uint8_t* report, size_t length, HidReportType type, HidDataItem& item) {
    FoundValue found;
    // The recorded field and element are used only while they still match the type, report id and
    // element range.
    if (item.fieldIndex >= 0 && size_t(item.fieldIndex) < tlc.fields.size()) {
        const ReportField& f = tlc.fields[size_t(item.fieldIndex)];
        if (f.type == type && f.reportId == report[0] && item.element < f.reportCount) found = {&f, item.element};
    }
    if (!found.field) found = findValue(tlc, type, report[0], item.usagePage, item.usage);
    if (!found.field) {
        item.status = kHidpStatusUsageNotFound;
        return;
    }
    const ReportField& f = *found.field;
    uint32_t raw = 0;
    if (!extractBits(report, length, uint64_t(f.bitOffset) + uint64_t(found.element) * f.reportSize, f.reportSize, raw)) {
        item.status = kHidpStatusInvalidReportLength;
        return;
    }
    item.rawValue = raw;
    item.status = kHidpStatusSuccess;

    // Scaled value: the logical value mapped onto the physical range (the logical one when none is given).
    int64_t lmin = f.logicalMinimum, lmax = f.logicalMaximum;
    int64_t pmin = f.physicalMinimum, pmax = f.physicalMaximum;
    // A physical range of 0..0 means none was given, so the scaled value equals the logical one.
    if (pmin == 0 && pmax == 0) {
        pmin = lmin;
        pmax = lmax;
    }
    // These checks come after rawValue is stored, so rawValue is set even when status reports bad
    // ranges.
    if (f.reportSize > 32 || lmax <= lmin || pmax < pmin) {
        item.status = kHidpStatusBadLogPhyValues;
        return;
    }
    const int64_t v = lmin < 0 ? signExtend(raw, f.reportSize) : int64_t(raw);
    if (v < lmin || v > lmax) {
        item.status = kHidpStatusValueOutOfRange;
        return;
    }
    // Logical 0..255, physical 0..1000 and value 51 give 0 + 51 × 1000 / 255 = 200.
    item.scaledValue = int32_t(pmin + (v - lmin) * (pmax - pmin) / (lmax - lmin));
}

// The pressed usages of one page, gathered once per report for all items of that page.
struct PressedUsages {
    uint16_t page = 0;
    size_t capacity = 0;
    uint32_t status = kHidpStatusSuccess;
    std::vector<uint16_t> usages;
};

void unpackButtons(const TopLevelCollection& tlc, const uint8_t* report, size_t length, HidReportType type,
                   HidDataItem& item, std::vector<PressedUsages>& cache) {
    // The item's usage list size is its capacity, and it is part of the cache key because
    // collectUsages stops at capacity.
    const size_t capacity = item.usages.size();
    auto found = std::find_if(cache.begin(), cache.end(),
                              [&](const PressedUsages& p) { return p.page == item.usagePage && p.capacity == capacity; });
    if (found == cache.end()) {
        PressedUsages p{item.usagePage, capacity};
        // The status of the page scan, kHidpStatusBufferTooSmall included, is copied to every item
        // that shares it.
        p.status = collectUsages(tlc, report, length, type, item.usagePage, p.usages, capacity);
        cache.push_back(std::move(p));
        found = cache.end() - 1;
    }
    const std::vector<uint16_t>& pressed = found->usages;
    item.status = found->status;
    size_t kept = 0;
    for (uint16_t u : pressed)
        if (u >= item.usageMinimum && u <= item.usageMaximum) item.usages[kept++] = u;
    // A 0 ends a list that is not full; entries after it keep their earlier values.
    if (kept < capacity) item.usages[kept] = 0;
}

}  // namespace

uint32_t maxUsageListLength(const TopLevelCollection& tlc, HidReportType type, uint16_t usagePage) {
    uint64_t total = 0;
    for (const ReportField& f : tlc.fields)
        if (isDataField(f, type) && f.isButton() && fieldHasPage(f, usagePage)) total += f.reportCount;
    // Each element takes at least one bit of a bounded report.
    return uint32_t(std::min<uint64_t>(total, uint64_t(kMaxReportBytes) * 8));
}

HidCapabilityCounts buildDataItems(const TopLevelCollection& tlc, HidReportType type, std::vector<HidDataItem>& items) {
    items.clear();
    HidCapabilityCounts counts;
    static const UsageEntry kNoUsage{};
    auto entriesOf = [](const ReportField& f) {
        // A field without usages still yields one entry, a default UsageEntry, so it gets one
        // item.
        return f.usages.empty() ? std::span<const UsageEntry>(&kNoUsage, 1) : std::span<const UsageEntry>(f.usages);
    };

    std::map<uint16_t, uint32_t> listLengths;  // per usage page
    auto listLengthOf = [&](uint16_t page) {
        auto it = listLengths.find(page);
        if (it == listLengths.end()) it = listLengths.emplace(page, maxUsageListLength(tlc, type, page)).first;
        return it->second;
    };
    // One budget is shared by all button items, and each item gets at least one entry even after
    // the budget runs out.
    size_t listBudget = kMaxUsageListEntries;

    // One button capability per usage (or usage range) of each button field.
    for (const ReportField& f : tlc.fields) {
        if (!isDataField(f, type) || !f.isButton()) continue;
        for (const UsageEntry& e : entriesOf(f)) {
            if (items.size() >= kMaxDataItems) return counts;
            HidDataItem item;
            item.isButtonData = true;
            item.usagePage = f.usages.empty() ? f.usagePage : usagePageOf(e.minimum);
            item.reportId = f.reportId;
            item.usageMinimum = usageIdOf(e.minimum);
            item.usageMaximum = usageIdOf(e.maximum);
            // With a page list length of 24 and 10 left in the budget, the item gets 10, the
            // budget drops to 0 and later items get 1.
            const size_t length = std::max<size_t>(1, std::min<size_t>(listLengthOf(item.usagePage), listBudget));
            listBudget -= std::min(listBudget, length);
            item.usages.assign(length, 0);
            items.push_back(std::move(item));
            ++counts.buttonCaps;
        }
    }
    // One value capability per usage (or range) of each value field; a range gives one item per
    // usage, but never more than the field has elements left.
    for (size_t fieldIndex = 0; fieldIndex < tlc.fields.size(); ++fieldIndex) {
        const ReportField& f = tlc.fields[fieldIndex];
        if (!isDataField(f, type) || f.isButton()) continue;
        uint64_t elementsLeft = f.reportCount;
        for (const UsageEntry& e : entriesOf(f)) {
            if (elementsLeft == 0) break;
            // valueCaps counts usage entries, not items; when kMaxDataItems is reached inside an
            // entry, items stop but the count stands.
            if (items.size() >= kMaxDataItems) return counts;
            ++counts.valueCaps;
            const uint64_t n = std::min<uint64_t>(e.count(), elementsLeft);
            elementsLeft -= n;
            for (uint64_t k = 0; k < n && items.size() < kMaxDataItems; ++k) {
                HidDataItem item;
                item.isButtonData = false;
                item.usagePage = f.usages.empty() ? f.usagePage : usagePageOf(e.minimum);
                item.reportId = f.reportId;
                item.usage = uint16_t(usageIdOf(e.minimum) + k);
                item.fieldIndex = int32_t(fieldIndex);
                // Element of usage k in this entry: with reportCount 6 and entries of 2 and 4, the
                // second entry gives 6 − 0 − 4 + k = 2 + k.
                item.element = uint32_t(f.reportCount - elementsLeft - n + k);
                items.push_back(std::move(item));
            }
        }
    }
    return counts;
}

bool unpackDataItems(const TopLevelCollection& tlc, const uint8_t* report, size_t length, HidReportType type,
                     std::vector<HidDataItem>& items) {
    // There is nothing to read without at least the report id byte.
    if (!report || length == 0) return false;
    const uint8_t id = report[0];
    std::vector<PressedUsages> pressed;
    for (HidDataItem& item : items) {
        // Items of other report ids keep their earlier contents and isDataSet.
        if (uint8_t(item.reportId) != id) continue;
        if (item.isButtonData) {
            // An empty list gets one slot, so the scan runs with a capacity of 1.
            if (item.usages.empty()) item.usages.assign(1, 0);
            unpackButtons(tlc, report, length, type, item, pressed);
        } else {
            unpackValue(tlc, report, length, type, item);
            // Only a missing usage or a short report stops the loop with false; range errors stay
            // in the item's status and the loop goes on, and earlier items are already marked set.
            if (item.status == kHidpStatusUsageNotFound || item.status == kHidpStatusInvalidReportLength) return false;
        }
        item.isDataSet = true;
    }
    return true;
}

}  // namespace vizor
