#pragma once
// The seam between HidDeviceIo and whatever delivers HID reports: the kernel's hidraw
// nodes (platform/) or the device simulator (sim/). Programs choose one backend at start.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace vizor {

struct HidAttributes {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    uint16_t versionNumber = 0;
};

struct HidOpenFlags {
    bool read = false;
    bool write = false;
    bool overlapped = true;
    bool exclusive = false;
};

enum class HidIoStatus {
    ok,         // a whole report was transferred
    timedOut,   // the time limit passed; nothing is left pending
    cancelled,  // cancel() was called, or the device went away / was closed
    failed,     // the transfer failed
};

struct HidIoResult {
    HidIoStatus status = HidIoStatus::failed;
    size_t bytes = 0;  // bytes transferred (report id byte included)
};

// One opened interface path. Several connections may share one physical node (one per
// top-level collection, as hidraw hands every input report to every open file):
// filtering input reports to the collection's report ids is done above, in HidDeviceIo.
class HidConnection {
public:
    virtual ~HidConnection() = default;

    virtual HidAttributes attributes() const = 0;
    // The whole report descriptor of the node this interface lives on.
    virtual std::vector<uint8_t> reportDescriptor() const = 0;
    // 0-based index of this interface's top-level collection within that descriptor.
    virtual int collectionIndex() const = 0;

    // Waits at most timeoutMs (negative: no limit) for one input report of the node.
    // buf[0] is the report id (0 when the descriptor uses none, as Windows presents it).
    virtual HidIoResult read(std::span<uint8_t> buf, int timeoutMs) = 0;
    // Writes one output report, buf[0] = report id.
    virtual HidIoResult write(std::span<const uint8_t> report, int timeoutMs) = 0;
    // Sends one output report as a set-report request on the control pipe (buf[0] = report id),
    // for devices that take their output reports there. Default: as write().
    virtual HidIoResult setOutputReport(std::span<const uint8_t> report, int timeoutMs) {
        return write(report, timeoutMs);
    }
    // Callable from any thread: a waiting read or write returns `cancelled` at once.
    // When nothing waits, the next wait returns `cancelled` (an auto-reset signal).
    virtual void cancel() = 0;
    // The interface is being closed: every transfer waiting now, on any thread, and every later
    // one returns `cancelled` (cancel() alone would release only one of a read and a write).
    virtual void shutdown() { cancel(); }
};

class HidBackend {
public:
    virtual ~HidBackend() = default;
    // Paths of every interface present, one per top-level collection. False on failure.
    virtual bool enumerate(std::vector<std::string>& paths) = 0;
    virtual std::unique_ptr<HidConnection> open(const std::string& path, const HidOpenFlags& flags) = 0;
    // Whether the interface is still present (the discovery thread's open with no access rights).
    virtual bool present(const std::string& path) = 0;
    // Asks to be told when interfaces appear or disappear: `onChange` is then called (from any
    // thread, with no lock of the caller held) after each change. False when this backend cannot
    // tell; the caller then looks again now and then. A later call replaces the listener; an
    // empty function removes it.
    virtual bool watchHotplug(std::function<void()> onChange) {
        (void)onChange;
        return false;
    }
};

// The backend new HidDeviceIo objects use. Set once at program start (default: none, which
// enumerates nothing); tests pass their own backend to HidDeviceIo directly.
void setDefaultHidBackend(std::shared_ptr<HidBackend> backend);
std::shared_ptr<HidBackend> defaultHidBackend();

}  // namespace vizor
