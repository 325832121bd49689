#pragma once
// One HID interface (one top-level collection): enumeration, open, time-limited and
// cancellable report reads and writes, and unpacking of input reports.
// Not locked: owners serialise open/close and transfers (see CommandChannel). The exceptions
// are cancel() and close(), which another thread may call while a transfer waits.

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "transport/hid_backend.h"
#include "transport/hid_data_items.h"
#include "transport/report_descriptor.h"

namespace vizor {

constexpr int kInfiniteTimeout = -1;

struct HidCaps {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    // Byte lengths include the report id byte (1 more than the data), as Windows reports them.
    uint16_t inputReportByteLength = 0;
    uint16_t outputReportByteLength = 0;
    uint16_t featureReportByteLength = 0;
    uint16_t numberInputButtonCaps = 0;
    uint16_t numberInputValueCaps = 0;
    uint16_t numberOutputButtonCaps = 0;
    uint16_t numberOutputValueCaps = 0;
    uint16_t numberFeatureButtonCaps = 0;
    uint16_t numberFeatureValueCaps = 0;
};

// Free path parsers: the hexadecimal number after the marker (case-insensitive), low 16 bits; 0 when absent.
uint16_t parseVendorId(std::string_view path);         // "vid_"
uint16_t parseProductId(std::string_view path);        // "pid_"
uint16_t parseInterfaceNumber(std::string_view path);  // "&mi_"
uint16_t parseCollectionNumber(std::string_view path); // "&col"

class HidDeviceIo {
public:
    explicit HidDeviceIo(std::shared_ptr<HidBackend> backend = defaultHidBackend());
    ~HidDeviceIo();
    HidDeviceIo(const HidDeviceIo&) = delete;
    HidDeviceIo& operator=(const HidDeviceIo&) = delete;

    // Enumeration (independent of the open state).
    int enumerateInterfaces();                 // 1 ok, 0 failure; resets the cursor
    const std::string* nextInterfacePath();    // nullptr when exhausted
    void freeInterfaceList();

    int open(const std::string& path, bool readAccess, bool writeAccess, bool overlapped, bool exclusive);
    int reopen();
    void close();
    bool isOpen() const;

    // 1 on success, 0 on failure, time-out or cancel. timeoutMs < 0: no limit (still cancellable).
    // readReport returns only input reports whose report id belongs to this collection.
    int readReport(uint8_t* buffer, size_t length, size_t* bytesRead, int timeoutMs);
    int writeReport(const uint8_t* buffer, size_t length, size_t* bytesWritten, int timeoutMs);
    // The same report as a set-report request on the control pipe (HidConnection::setOutputReport).
    int setOutputReport(const uint8_t* buffer, size_t length, size_t* bytesWritten, int timeoutMs);
    // Sets the cancel signal: a waiting read or write returns 0 promptly. Any thread.
    void cancel();

    // Fills the items whose report id equals report[0]; false when a value item could not be read.
    bool unpackReport(const uint8_t* report, size_t length, HidReportType type,
                      std::vector<HidDataItem>& items) const;

    const HidAttributes& attributes() const { return attributes_; }
    const HidCaps& caps() const { return caps_; }
    const std::string& path() const { return path_; }
    uint32_t interfaceNumber() const { return interfaceNumber_; }
    uint32_t collectionNumber() const { return collectionNumber_; }
    std::vector<uint8_t>& inputReportBuffer() { return inputReport_; }
    std::vector<HidDataItem>& inputDataItems() { return inputItems_; }
    bool readPending() const { return pending_->read; }
    bool writePending() const { return pending_->write; }

    // The parsed descriptor of the open interface (nullptr when closed), and this interface's
    // collection in it (valid until the next close or open; hold reportDescriptor() to keep it).
    std::shared_ptr<const ReportDescriptor> reportDescriptor() const;
    const TopLevelCollection* topLevelCollection() const;

private:
    // What a transfer needs, shared so that close() from another thread cannot pull the
    // connection or the collection's report ids from under a waiting read.
    struct OpenState;
    enum class OutputPath { interruptPipe, controlPipe };
    int sendOutput(OutputPath path, const uint8_t* buffer, size_t length, size_t* bytesWritten, int timeoutMs);
    std::shared_ptr<const OpenState> openState() const;
    void releaseOpenState();

    std::shared_ptr<HidBackend> backend_;
    std::vector<std::string> interfaceList_;
    size_t listCursor_ = 0;
    HidOpenFlags flags_;
    std::string path_;
    mutable std::mutex stateMutex_;  // guards state_ only; held for a pointer copy, never across I/O
    std::shared_ptr<const OpenState> state_;
    HidCaps caps_;
    HidAttributes attributes_;
    std::vector<uint8_t> inputReport_, outputReport_, featureReport_;
    std::vector<HidDataItem> inputItems_, outputItems_, featureItems_;
    uint32_t interfaceNumber_ = 0;
    uint32_t collectionNumber_ = 0;
    // Which transfers are running. close() waits for woken transfers to leave before it frees
    // the buffers they may write to; shared with the transfers, because a backend that stays
    // blocked past that bounded wait must not find these freed when it finally returns.
    struct Pending {
        std::atomic<bool> read{false};
        std::atomic<bool> write{false};
        std::mutex mutex;
        std::condition_variable ended;
    };
    std::shared_ptr<Pending> pending_ = std::make_shared<Pending>();
    class PendingTransfer;
};

}  // namespace vizor
