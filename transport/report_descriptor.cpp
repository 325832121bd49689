/*
 * Parses a HID report descriptor into top-level collections whose fields record bit offset, size,
 * count, value ranges and usages per report id and type. Parser walks the items once: global items
 * update a state that Push and Pop save and restore, local items collect usages, and each Input,
 * Output or Feature item turns the current state into a field of the open top-level collection.
 * Bit positions are counted per report id and type across the whole descriptor, and every
 * collection's report lengths come from these totals at the end. Any error discards the partial
 * result.
 */
#include "transport/report_descriptor.h"

#include <algorithm>
#include <array>

namespace vizor {

// usageEnds holds running totals of the entries' counts as addField builds them; when it matches
// usages in size its last total is the count, otherwise the counts are summed.
uint64_t ReportField::usageCount() const {
    if (!usageEnds.empty() && usageEnds.size() == usages.size()) return usageEnds.back();
    uint64_t n = 0;
    for (const UsageEntry& e : usages) n += e.count();
    return n;
}

bool ReportField::usageAt(uint64_t index, uint32_t& extendedUsage) const {
    if (!usageEnds.empty() && usageEnds.size() == usages.size()) {
        // upper_bound finds the first entry whose running total exceeds index; e.g. counts 3 and 1
        // give ends [3, 4], so index 3 lands in entry 1 at offset 3 - 3 = 0, and index 4 runs past
        // the end and fails.
        const auto end = std::upper_bound(usageEnds.begin(), usageEnds.end(), index);
        if (end == usageEnds.end()) return false;
        const size_t i = size_t(end - usageEnds.begin());
        const uint64_t start = i == 0 ? 0 : usageEnds[i - 1];
        extendedUsage = usages[i].minimum + uint32_t(index - start);
        return true;
    }
    for (const UsageEntry& e : usages) {
        if (index < e.count()) {
            extendedUsage = e.minimum + uint32_t(index);
            return true;
        }
        index -= e.count();
    }
    return false;
}

bool ReportField::elementUsage(uint32_t element, uint32_t& extendedUsage) const {
    const uint64_t n = usageCount();
    if (n == 0) return false;
    // Elements beyond the usage list reuse the last usage: with 4 usages, element 7 reads usage
    // index 3.
    return usageAt(std::min<uint64_t>(element, n - 1), extendedUsage);
}

const ReportLayout* TopLevelCollection::report(uint8_t reportId) const {
    // Linear search in the order reports were first used in this collection; nullptr when the id
    // has none.
    for (const ReportLayout& r : reports)
        if (r.reportId == reportId) return &r;
    return nullptr;
}

uint32_t TopLevelCollection::reportByteLength(HidReportType t) const {
    uint32_t longest = 0;
    // The longest report of the type over all report ids; 0 when the collection has none.
    for (const ReportLayout& r : reports) longest = std::max(longest, r.byteLength(t));
    return longest;
}

bool TopLevelCollection::hasReport(uint8_t reportId, HidReportType t) const {
    const ReportLayout* r = report(reportId);
    return r && r->has(t);
}

namespace {

// The item type comes from prefix bits 2 and 3, and the tags below from the top four bits.
enum ItemType : uint8_t { kMain = 0, kGlobal = 1, kLocal = 2, kReserved = 3 };

enum MainTag : uint8_t { kInput = 0x8, kOutput = 0x9, kCollection = 0xA, kFeature = 0xB, kEndCollection = 0xC };

enum GlobalTag : uint8_t {
    kUsagePage = 0x0, kLogicalMin = 0x1, kLogicalMax = 0x2, kPhysicalMin = 0x3, kPhysicalMax = 0x4,
    kUnitExponent = 0x5, kUnit = 0x6, kReportSize = 0x7, kReportId = 0x8, kReportCount = 0x9,
    kPush = 0xA, kPop = 0xB,
};

enum LocalTag : uint8_t { kUsage = 0x0, kUsageMin = 0x1, kUsageMax = 0x2 };

// A long item's prefix; its data size and long tag follow in the next two bytes.
constexpr uint8_t kLongItemPrefix = 0xFE;

// A signed-or-unsigned item value: which one it is depends on its partner (see resolveMaximum).
struct ItemValue {
    uint32_t raw = 0;
    int size = 0;  // data bytes
    // Sign-extends by data size, e.g. a 1-byte 0xFF gives -1; a 0-byte item reads as 0.
    int64_t asSigned() const {
        switch (size) {
            case 1: return int8_t(raw);
            case 2: return int16_t(raw);
            case 4: return int32_t(raw);
            default: return 0;
        }
    }
};

struct GlobalState {
    uint16_t usagePage = 0;
    ItemValue logicalMin, logicalMax, physicalMin, physicalMax;
    int32_t unitExponent = 0;
    uint32_t unit = 0;
    uint32_t reportSize = 0;
    uint32_t reportId = 0;
    uint32_t reportCount = 0;
};

struct PendingUsage {
    UsageEntry entry;
    bool extended = false;  // given as a 4-byte usage: its page is fixed
};

struct LocalState {
    std::vector<PendingUsage> usages;
    bool haveMin = false, haveMax = false;
    PendingUsage min, max;
    void clear() { *this = LocalState{}; }
};

// Many devices encode e.g. 0..255 as 1-byte 0x00..0xFF: a maximum that reads as smaller than a
// non-negative minimum is meant unsigned.
int64_t resolveMaximum(const ItemValue& minimum, const ItemValue& maximum) {
    const int64_t lo = minimum.asSigned();
    const int64_t hi = maximum.asSigned();
    // E.g. minimum 0x00 and 1-byte maximum 0xFF: hi reads -1, below lo 0, so 255 is returned; with
    // minimum 0x81 (-127) the maximum 0x7F stays 127.
    if (lo >= 0 && hi < lo) return int64_t(maximum.raw);
    return hi;
}

class Parser {
public:
    explicit Parser(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool run(ReportDescriptor& out, std::string& error);

private:
    bool fail(const std::string& what) {
        // The message names the offset of the item being parsed.
        error_ = what + " at byte " + std::to_string(itemOffset_);
        return false;
    }
    bool handleMain(uint8_t tag, const ItemValue& v);
    bool handleGlobal(uint8_t tag, const ItemValue& v);
    bool handleLocal(uint8_t tag, const ItemValue& v);
    bool addField(HidReportType type, uint32_t flags);
    void closeUsageRange();
    void applyLastUsagePage();
    PendingUsage makeUsage(const ItemValue& v) const;

    std::span<const uint8_t> bytes_;
    size_t itemOffset_ = 0;
    std::string error_;
    GlobalState global_;
    std::vector<GlobalState> globalStack_;
    LocalState local_;
    size_t depth_ = 0;
    ReportDescriptor result_;
    // Bits used so far per report id and type: a report's layout is shared by the whole descriptor.
    std::array<std::array<uint32_t, kHidReportTypeCount>, 256> reportBits_{};
};

PendingUsage Parser::makeUsage(const ItemValue& v) const {
    PendingUsage u;
    u.extended = v.size == 4;
    // A 1- or 2-byte usage takes the current usage page into its high half, e.g. page 0x09 and
    // usage 0x01 give 0x00090001; a 4-byte usage carries its own page.
    const uint32_t usage = u.extended ? v.raw : (uint32_t(global_.usagePage) << 16) | (v.raw & 0xFFFF);
    u.entry.minimum = u.entry.maximum = usage;
    return u;
}

void Parser::closeUsageRange() {
    // Minimum and maximum may come in either order; the range is built once both are present, and
    // a lone end is dropped when the main item clears the local state.
    if (!(local_.haveMin && local_.haveMax)) return;
    PendingUsage range = local_.min;
    uint32_t maximum = local_.max.entry.minimum;
    // Both ends live on the minimum's page.
    maximum = (range.entry.minimum & 0xFFFF0000u) | (maximum & 0xFFFF);
    // A maximum below the minimum is raised to it, so the range never inverts, e.g.
    // 0x00090005..0x00090002 becomes the single usage 0x00090005.
    range.entry.maximum = std::max(range.entry.minimum, maximum);
    range.entry.isRange = true;
    local_.usages.push_back(range);
    local_.haveMin = local_.haveMax = false;
}

// A Usage Page given after the usages of a main item still applies to them: short usages at the
// end of the list take the page in effect at the main item, back to the first that already has it.
void Parser::applyLastUsagePage() {
    const uint32_t page = uint32_t(global_.usagePage) << 16;
    for (auto it = local_.usages.rbegin(); it != local_.usages.rend(); ++it) {
        // Extended usages keep their own page and are skipped without ending the walk.
        if (it->extended) continue;
        if ((it->entry.minimum & 0xFFFF0000u) == page) break;
        it->entry.minimum = page | (it->entry.minimum & 0xFFFF);
        it->entry.maximum = page | (it->entry.maximum & 0xFFFF);
    }
}

bool Parser::addField(HidReportType type, uint32_t flags) {
    if (depth_ == 0) return fail("main item outside a collection");
    if (global_.reportSize > kMaxReportSizeBits) return fail("report size too large");
    // Computed in 64 bits, so a huge count cannot wrap before the length check below.
    const uint64_t bits = uint64_t(global_.reportSize) * global_.reportCount;
    if (bits == 0) return true;  // declares nothing
    const uint8_t id = uint8_t(global_.reportId);
    uint32_t& used = reportBits_[id][int(type)];
    // Byte 0 of every report is kept for the report id, hence one byte less than kMaxReportBytes
    // for the fields.
    if (used + bits > uint64_t(kMaxReportBytes - 1) * 8) return fail("report longer than " + std::to_string(kMaxReportBytes) + " bytes");

    ReportField f;
    f.type = type;
    f.reportId = id;
    // Fields start after the id byte and follow each other: a first field of 8 bits × 2 sits at
    // bit 8, the next at bit 24. A later collection using the same id continues after the earlier
    // one's fields.
    f.bitOffset = 8 + used;
    f.reportSize = global_.reportSize;
    f.reportCount = global_.reportCount;
    f.flags = flags;
    f.logicalMinimum = global_.logicalMin.asSigned();
    f.logicalMaximum = resolveMaximum(global_.logicalMin, global_.logicalMax);
    f.physicalMinimum = global_.physicalMin.asSigned();
    f.physicalMaximum = resolveMaximum(global_.physicalMin, global_.physicalMax);
    f.unitExponent = global_.unitExponent;
    f.unit = global_.unit;
    uint64_t total = 0;
    for (const PendingUsage& u : local_.usages) {
        f.usages.push_back(u.entry);
        f.usageEnds.push_back(total += u.entry.count());
    }
    f.usagePage = f.usages.empty() ? global_.usagePage : usagePageOf(f.usages.front().minimum);
    used += uint32_t(bits);

    TopLevelCollection& tlc = result_.collections.back();
    auto it = std::find_if(tlc.reports.begin(), tlc.reports.end(), [&](const ReportLayout& r) { return r.reportId == id; });
    // First use of this id in this collection: a layout is added and the id appended to reportIds
    // in the same order.
    if (it == tlc.reports.end()) {
        tlc.reportIds.push_back(id);
        tlc.reports.push_back(ReportLayout{id});
        it = tlc.reports.end() - 1;
    }
    it->present[int(type)] = true;
    tlc.fields.push_back(std::move(f));
    return true;
}

bool Parser::handleMain(uint8_t tag, const ItemValue& v) {
    // The pending range is closed and the late page applied before addField or the new collection
    // reads the usage list.
    closeUsageRange();
    applyLastUsagePage();
    bool ok = true;
    switch (tag) {
        case kInput: ok = addField(HidReportType::input, v.raw); break;
        case kOutput: ok = addField(HidReportType::output, v.raw); break;
        case kFeature: ok = addField(HidReportType::feature, v.raw); break;
        case kCollection:
            if (depth_ >= kMaxCollectionDepth) return fail("collections nested too deep");
            // Only an outermost collection starts a top-level collection, taking page and usage
            // from the first pending usage; nested collections only deepen, and their fields join
            // the enclosing top-level collection.
            if (depth_ == 0) {
                TopLevelCollection tlc;
                tlc.collectionType = uint8_t(v.raw);
                if (!local_.usages.empty()) {
                    tlc.usagePage = usagePageOf(local_.usages.front().entry.minimum);
                    tlc.usage = usageIdOf(local_.usages.front().entry.minimum);
                }
                result_.collections.push_back(std::move(tlc));
            }
            ++depth_;
            break;
        case kEndCollection:
            if (depth_ == 0) return fail("end collection without a collection");
            --depth_;
            break;
        default: return fail("unknown main item");
    }
    // Every main item ends the scope of the local items, Collection and End Collection included.
    local_.clear();
    return ok;
}

bool Parser::handleGlobal(uint8_t tag, const ItemValue& v) {
    switch (tag) {
        case kUsagePage: global_.usagePage = uint16_t(v.raw); break;
        case kLogicalMin: global_.logicalMin = v; break;
        case kLogicalMax: global_.logicalMax = v; break;
        case kPhysicalMin: global_.physicalMin = v; break;
        case kPhysicalMax: global_.physicalMax = v; break;
        // E.g. a 1-byte 0x0E gives -2 and 0x07 gives 7; a 2-byte 0xFFFE also gives -2.
        case kUnitExponent:
            // Usually a 4-bit two's complement nibble; wider values are taken as signed.
            global_.unitExponent = v.size == 1 && v.raw < 0x10 ? int32_t(v.raw >= 8 ? int(v.raw) - 16 : int(v.raw))
                                                                : int32_t(v.asSigned());
            break;
        case kUnit: global_.unit = v.raw; break;
        case kReportSize: global_.reportSize = v.raw; break;
        case kReportId:
            // A 2- or 4-byte item can carry ids above 255, which are refused like 0, keeping every
            // id within the 256 report slots.
            if (v.raw == 0 || v.raw > 255) return fail("invalid report id " + std::to_string(v.raw));
            global_.reportId = v.raw;
            result_.usesReportIds = true;
            break;
        case kReportCount: global_.reportCount = v.raw; break;
        case kPush:
            if (globalStack_.size() >= kMaxGlobalStackDepth) return fail("push nested too deep");
            globalStack_.push_back(global_);
            break;
        case kPop:
            if (globalStack_.empty()) return fail("pop without push");
            global_ = globalStack_.back();
            globalStack_.pop_back();
            break;
        default: return fail("unknown global item");
    }
    return true;
}

bool Parser::handleLocal(uint8_t tag, const ItemValue& v) {
    // Bounded by the descriptor's own length, since every usage costs at least one byte.
    switch (tag) {
        case kUsage: local_.usages.push_back(makeUsage(v)); break;
        case kUsageMin:
            local_.min = makeUsage(v);
            local_.haveMin = true;
            closeUsageRange();
            break;
        case kUsageMax:
            local_.max = makeUsage(v);
            local_.haveMax = true;
            closeUsageRange();
            break;
        default: break;  // designators, strings and delimiters carry nothing we use
    }
    return true;
}

bool Parser::run(ReportDescriptor& out, std::string& error) {
    if (bytes_.size() > kMaxDescriptorBytes) {
        error = "descriptor longer than " + std::to_string(kMaxDescriptorBytes) + " bytes";
        return false;
    }
    size_t pos = 0;
    bool ok = true;
    while (ok && pos < bytes_.size()) {
        itemOffset_ = pos;
        const uint8_t prefix = bytes_[pos++];
        // One size byte and one tag byte, then the data; header and data must both fit in the
        // remaining bytes.
        if (prefix == kLongItemPrefix) {
            if (bytes_.size() - pos < 2) { ok = fail("truncated long item"); break; }
            const size_t dataSize = bytes_[pos];
            pos += 2;
            if (bytes_.size() - pos < dataSize) { ok = fail("truncated long item"); break; }
            pos += dataSize;  // no long items are defined: skipped
            continue;
        }
        static constexpr int kDataSize[4] = {0, 1, 2, 4};
        ItemValue v;
        // The low two prefix bits give the data size, 3 meaning 4 bytes; e.g. prefix 0x75 has 1
        // data byte, type 1 (global) and tag 7, Report Size.
        v.size = kDataSize[prefix & 3];
        if (bytes_.size() - pos < size_t(v.size)) { ok = fail("truncated item"); break; }
        // Data bytes are read little-endian.
        for (int i = 0; i < v.size; ++i) v.raw |= uint32_t(bytes_[pos + i]) << (8 * i);
        pos += v.size;
        const uint8_t type = (prefix >> 2) & 3;
        const uint8_t tag = prefix >> 4;
        switch (type) {
            case kMain: ok = handleMain(tag, v); break;
            case kGlobal: ok = handleGlobal(tag, v); break;
            case kLocal: ok = handleLocal(tag, v); break;
            default: ok = fail("reserved item type"); break;
        }
    }
    // Errors found only at the end point past the last byte.
    if (ok && depth_ != 0) {
        itemOffset_ = bytes_.size();
        ok = fail("collection not closed");
    }
    if (ok && result_.collections.empty()) {
        itemOffset_ = bytes_.size();
        ok = fail("no collection");
    }
    if (!ok) {
        error = error_;
        return false;
    }
    // A report id may gain fields after a collection first used it: give every collection the final length.
    for (TopLevelCollection& tlc : result_.collections)
        for (ReportLayout& r : tlc.reports)
            for (int t = 0; t < kHidReportTypeCount; ++t)
                if (r.present[t]) r.bits[t] = reportBits_[r.reportId][t];
    out = std::move(result_);
    return true;
}

}  // namespace

bool parseReportDescriptor(std::span<const uint8_t> bytes, ReportDescriptor& out, std::string* error) {
    // out is reset before and again after a failure, so a caller never sees a partial descriptor;
    // error is written only on failure and only when given.
    out = ReportDescriptor{};
    std::string message;
    Parser parser(bytes);
    if (parser.run(out, message)) return true;
    out = ReportDescriptor{};
    if (error) *error = message;
    return false;
}

}  // namespace vizor
