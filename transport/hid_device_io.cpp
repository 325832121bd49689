/*
 * Opens one top-level collection of a HID interface through a backend and carries report reads and
 * writes on it. open() parses the interface's report descriptor, publishes an OpenState with the
 * connection, the descriptor and this collection's report ids, and derives caps, report buffers
 * and data items from the collection. Transfers and unpacking take a copy of that state under
 * stateMutex_, so a close() from another thread drops its own reference without pulling the state
 * from under them. Each transfer marks itself in the shared Pending block, and close() waits a
 * bounded time for those marks to clear before it empties buffers and items.
 */
#include "transport/hid_device_io.h"

#include <array>
#include <chrono>
#include <cmath>

namespace vizor {

namespace {

constexpr size_t kMaxPathChars = 259;
// Upper bound on how long close() waits for running transfers to finish.
constexpr auto kTransferLeaveLimit = std::chrono::seconds(5);

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// Only the text is lowercased, so the marker must be given in lowercase, as every marker passed
// below is; returns the first match position or npos.
size_t findCaseInsensitive(std::string_view text, std::string_view marker) {
    if (marker.size() > text.size()) return std::string_view::npos;
    for (size_t i = 0; i + marker.size() <= text.size(); ++i) {
        size_t k = 0;
        while (k < marker.size() && lowerAscii(text[i + k]) == marker[k]) ++k;
        if (k == marker.size()) return i;
    }
    return std::string_view::npos;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The hexadecimal number right after the marker, low 16 bits; 0 when the marker is absent.
uint16_t parseHexAfter(std::string_view path, std::string_view marker) {
    const size_t at = findCaseInsensitive(path, marker);
    if (at == std::string_view::npos) return 0;
    // Digits are read up to the first non-hex character and shifted in 32 bits, of which only the
    // low 16 are returned, e.g. "vid_320F&" gives 0x320F and "vid_12345" gives 0x2345; a marker
    // followed by no digit gives 0.
    uint32_t value = 0;
    for (size_t i = at + marker.size(); i < path.size() && hexDigit(path[i]) >= 0; ++i)
        value = (value << 4) | uint32_t(hexDigit(path[i]));
    return uint16_t(value);
}

// HidCaps lengths are 16-bit, so longer reports saturate at 0xFFFF instead of wrapping.
uint16_t clampLength(uint32_t bytes) { return uint16_t(std::min<uint32_t>(bytes, 0xFFFF)); }

}  // namespace

uint16_t parseVendorId(std::string_view path) { return parseHexAfter(path, "vid_"); }
uint16_t parseProductId(std::string_view path) { return parseHexAfter(path, "pid_"); }
uint16_t parseInterfaceNumber(std::string_view path) { return parseHexAfter(path, "&mi_"); }
uint16_t parseCollectionNumber(std::string_view path) { return parseHexAfter(path, "&col"); }

// collection points into descriptor's vector, so it stays valid exactly as long as this state
// holds descriptor. inputIds and outputIds are indexed by a report's first byte and mark the ids
// that belong to this collection.
struct HidDeviceIo::OpenState {
    std::shared_ptr<HidConnection> connection;
    std::shared_ptr<const ReportDescriptor> descriptor;
    const TopLevelCollection* collection = nullptr;
    std::array<bool, 256> inputIds{};
    std::array<bool, 256> outputIds{};
};

HidDeviceIo::HidDeviceIo(std::shared_ptr<HidBackend> backend) : backend_(std::move(backend)) {}

HidDeviceIo::~HidDeviceIo() { close(); }

int HidDeviceIo::enumerateInterfaces() {
    interfaceList_.clear();
    listCursor_ = 0;
    if (!backend_) return 1;  // no backend: nothing is present
    std::vector<std::string> paths;
    if (!backend_->enumerate(paths)) return 0;
    interfaceList_ = std::move(paths);
    return 1;
}

const std::string* HidDeviceIo::nextInterfacePath() {
    if (listCursor_ >= interfaceList_.size()) return nullptr;
    // The pointer refers into interfaceList_ and stays valid until the next enumerateInterfaces or
    // freeInterfaceList clears the list.
    return &interfaceList_[listCursor_++];
}

void HidDeviceIo::freeInterfaceList() {
    interfaceList_.clear();
    interfaceList_.shrink_to_fit();
    listCursor_ = 0;
}

std::shared_ptr<const HidDeviceIo::OpenState> HidDeviceIo::openState() const {
    // A copy of the shared pointer is returned, so the caller keeps connection and descriptor
    // alive even if close() swaps state_ out meanwhile.
    std::lock_guard lock(stateMutex_);
    return state_;
}

void HidDeviceIo::releaseOpenState() {
    std::shared_ptr<const OpenState> old;
    {
        std::lock_guard lock(stateMutex_);
        // Swapped under the lock but shut down outside it, so readers of state_ are not held up by
        // the backend.
        old.swap(state_);
    }
    // Transfers that already hold the connection are woken; the connection closes when they let go.
    if (old) old->connection->shutdown();
}

int HidDeviceIo::open(const std::string& path, bool readAccess, bool writeAccess, bool overlapped, bool exclusive) {
    // Any previous interface is closed first; flags_ and path_ are recorded before the open can
    // fail, so reopen() retries with the same arguments.
    close();
    flags_ = HidOpenFlags{readAccess, writeAccess, overlapped, exclusive};
    if (path.size() > kMaxPathChars) {
        path_.clear();
        return 0;
    }
    path_ = path;
    if (!backend_) return 0;

    auto state = std::make_shared<OpenState>();
    std::unique_ptr<HidConnection> connection = backend_->open(path_, flags_);
    if (!connection) return 0;
    auto descriptor = std::make_shared<ReportDescriptor>();
    const std::vector<uint8_t> bytes = connection->reportDescriptor();
    if (!parseReportDescriptor(bytes, *descriptor)) return 0;
    const int index = connection->collectionIndex();
    if (index < 0 || size_t(index) >= descriptor->collections.size()) return 0;

    // The pointer is taken before the descriptor moves into the state; moving the shared_ptr
    // leaves the collections vector in place, so the pointer stays valid.
    state->collection = &descriptor->collections[size_t(index)];
    state->descriptor = std::move(descriptor);
    state->connection = std::move(connection);
    const TopLevelCollection& tlc = *state->collection;
    // Without report ids every field has id 0, so reads and writes then expect 0 in the first
    // byte.
    for (const ReportLayout& r : tlc.reports) {
        state->inputIds[r.reportId] = r.has(HidReportType::input);
        state->outputIds[r.reportId] = r.has(HidReportType::output);
    }

    attributes_ = state->connection->attributes();
    caps_ = HidCaps{};
    caps_.usagePage = tlc.usagePage;
    caps_.usage = tlc.usage;
    caps_.inputReportByteLength = clampLength(tlc.reportByteLength(HidReportType::input));
    caps_.outputReportByteLength = clampLength(tlc.reportByteLength(HidReportType::output));
    caps_.featureReportByteLength = clampLength(tlc.reportByteLength(HidReportType::feature));
    const HidCapabilityCounts in = buildDataItems(tlc, HidReportType::input, inputItems_);
    const HidCapabilityCounts out = buildDataItems(tlc, HidReportType::output, outputItems_);
    const HidCapabilityCounts feature = buildDataItems(tlc, HidReportType::feature, featureItems_);
    caps_.numberInputButtonCaps = in.buttonCaps;
    caps_.numberInputValueCaps = in.valueCaps;
    caps_.numberOutputButtonCaps = out.buttonCaps;
    caps_.numberOutputValueCaps = out.valueCaps;
    caps_.numberFeatureButtonCaps = feature.buttonCaps;
    caps_.numberFeatureValueCaps = feature.valueCaps;
    inputReport_.assign(caps_.inputReportByteLength, 0);
    outputReport_.assign(caps_.outputReportByteLength, 0);
    featureReport_.assign(caps_.featureReportByteLength, 0);
    interfaceNumber_ = parseInterfaceNumber(path_);
    collectionNumber_ = parseCollectionNumber(path_);

    // The state is published last, so isOpen() turns true only once caps, items and buffers are
    // set; every earlier failure leaves the object closed.
    std::lock_guard lock(stateMutex_);
    state_ = std::move(state);
    return 1;
}

int HidDeviceIo::reopen() {
    // Copies are taken because open() first closes and then reassigns path_ and flags_.
    const std::string path = path_;
    const HidOpenFlags flags = flags_;
    return open(path, flags.read, flags.write, flags.overlapped, flags.exclusive);
}

void HidDeviceIo::close() {
    // Shutting the connection down first wakes any waiting transfer, so the wait below normally
    // ends at once.
    releaseOpenState();
    {
        // Woken transfers return at once; the bound only guards against a backend that hangs.
        std::unique_lock lock(pending_->mutex);
        pending_->ended.wait_for(lock, kTransferLeaveLimit, [&] { return !pending_->read && !pending_->write; });
    }
    caps_ = HidCaps{};
    for (auto* buffer : {&inputReport_, &outputReport_, &featureReport_}) {
        buffer->clear();
        buffer->shrink_to_fit();
    }
    for (auto* items : {&inputItems_, &outputItems_, &featureItems_}) {
        items->clear();
        items->shrink_to_fit();
    }
}

bool HidDeviceIo::isOpen() const { return openState() != nullptr; }

std::shared_ptr<const ReportDescriptor> HidDeviceIo::reportDescriptor() const {
    auto state = openState();
    return state ? state->descriptor : nullptr;
}

const TopLevelCollection* HidDeviceIo::topLevelCollection() const {
    auto state = openState();
    return state ? state->collection : nullptr;
}

// Marks a transfer as pending for its whole run and tells a waiting close() when it ends.
class HidDeviceIo::PendingTransfer {
public:
    PendingTransfer(std::shared_ptr<Pending> pending, std::atomic<bool> Pending::*flag)
        : pending_(std::move(pending)), flag_(flag) {
        (*pending_).*flag_ = true;
    }
    ~PendingTransfer() {
        // Notified under the lock: once close() sees the flag clear, this transfer is done.
        std::lock_guard lock(pending_->mutex);
        (*pending_).*flag_ = false;
        pending_->ended.notify_all();
    }
    PendingTransfer(const PendingTransfer&) = delete;
    PendingTransfer& operator=(const PendingTransfer&) = delete;

private:
    std::shared_ptr<Pending> pending_;  // outlives the HidDeviceIo when a backend never returns
    std::atomic<bool> Pending::*flag_;
};

int HidDeviceIo::readReport(uint8_t* buffer, size_t length, size_t* bytesRead, int timeoutMs) {
    // Declared first so the pending flag covers every return path, including the early failures
    // below.
    PendingTransfer pending(pending_, &Pending::read);
    if (bytesRead) *bytesRead = 0;
    const auto state = openState();
    if (!state || !buffer || length == 0) return 0;

    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        int remaining = kInfiniteTimeout;
        if (timeoutMs >= 0) {
            const auto left = std::chrono::duration<double, std::milli>(deadline - Clock::now()).count();
            // The remaining time is rounded up, so 0.4 ms left is still waited as 1 ms rather than
            // as a zero time-out; once the deadline has passed the read gets 0.
            remaining = left > 0 ? int(std::ceil(left)) : 0;
        }
        const HidIoResult r = state->connection->read(std::span<uint8_t>(buffer, length), remaining);
        if (r.status != HidIoStatus::ok) return 0;
        // The node delivers the reports of every collection on it: keep only this collection's.
        if (r.bytes > 0 && state->inputIds[buffer[0]]) {
            if (bytesRead) *bytesRead = r.bytes;
            return 1;
        }
        // With timeoutMs 0 the loop makes a single read with a zero time-out; with no limit it
        // repeats until a matching report arrives or a read fails.
        if (timeoutMs >= 0 && Clock::now() >= deadline) return 0;
    }
}

int HidDeviceIo::writeReport(const uint8_t* buffer, size_t length, size_t* bytesWritten, int timeoutMs) {
    return sendOutput(OutputPath::interruptPipe, buffer, length, bytesWritten, timeoutMs);
}

int HidDeviceIo::setOutputReport(const uint8_t* buffer, size_t length, size_t* bytesWritten, int timeoutMs) {
    return sendOutput(OutputPath::controlPipe, buffer, length, bytesWritten, timeoutMs);
}

int HidDeviceIo::sendOutput(OutputPath path, const uint8_t* buffer, size_t length, size_t* bytesWritten,
                            int timeoutMs) {
    PendingTransfer pending(pending_, &Pending::write);
    if (bytesWritten) *bytesWritten = 0;
    const auto state = openState();
    if (!state || !buffer || length == 0) return 0;
    // A report id this collection has no output report for would reach another collection's report.
    if (!state->outputIds[buffer[0]]) return 0;
    const std::span<const uint8_t> report(buffer, length);
    const HidIoResult r = path == OutputPath::controlPipe ? state->connection->setOutputReport(report, timeoutMs)
                                                          : state->connection->write(report, timeoutMs);
    if (r.status != HidIoStatus::ok) return 0;
    if (bytesWritten) *bytesWritten = r.bytes;
    return 1;
}

void HidDeviceIo::cancel() {
    // The state copy keeps the connection alive for this call even if close() runs concurrently.
    if (auto state = openState()) state->connection->cancel();
}

bool HidDeviceIo::unpackReport(const uint8_t* report, size_t length, HidReportType type, std::vector<HidDataItem>& items) const {
    const auto state = openState();
    if (!state) return false;
    return unpackDataItems(*state->collection, report, length, type, items);
}

}  // namespace vizor
