#pragma once
// The run-time copy of the slot table: which interface path is bound to which slot. The
// discovery thread binds and frees slots; the UI thread reads them. Thread-safe.

#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "devices/device_tables.h"

namespace vizor {

class SlotList {
public:
    SlotList();

    size_t size() const;
    DeviceDescriptor slot(size_t index) const;  // a copy; out of range: an empty descriptor
    bool inRange(int index) const { return index >= 0 && static_cast<size_t>(index) < size(); }

    // Whether some slot is neither connected nor holds a path.
    bool anyFree() const;
    // Binds `path` to the first free slot of the row's six values; its index, or nullopt.
    std::optional<int> bind(int row, const std::string& path);
    // Whether some free slot has these four path values.
    bool freeSlotFor(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                     uint16_t collectionNumber) const;
    // Connected slots with their paths.
    std::vector<std::pair<int, std::string>> bound() const;
    void release(int index);
    // Whether `path` is bound to some slot already.
    bool holds(const std::string& path) const;

private:
    mutable std::mutex mutex_;
    std::vector<DeviceDescriptor> slots_;
};

}  // namespace vizor
