/*
 * Holds the slot table's descriptors and their bindings under one mutex. bind claims the first
 * free slot whose six identifying values match a table row, and release frees a slot by index. The
 * queries return copies or flags, so callers never keep a reference into the list. A slot counts
 * as free only when it is both unconnected and pathless.
 */
#include "devices/slot_list.h"

namespace vizor {
namespace {

// bind sets both fields and release clears both, so a slot is never half free.
bool isFree(const DeviceDescriptor& d) { return !d.connected && d.path.empty(); }

}  // namespace

SlotList::SlotList() {
    for (const SlotRow& row : kSlotTable)
        slots_.push_back(makeDescriptor(row));
}

size_t SlotList::size() const {
    std::lock_guard lock(mutex_);
    return slots_.size();
}

DeviceDescriptor SlotList::slot(size_t index) const {
    std::lock_guard lock(mutex_);
    // The copy can be stale as soon as the lock is released.
    return index < slots_.size() ? slots_[index] : DeviceDescriptor{};
}

bool SlotList::anyFree() const {
    std::lock_guard lock(mutex_);
    for (const auto& d : slots_)
        if (isFree(d))
            return true;
    return false;
}

std::optional<int> SlotList::bind(int row, const std::string& path) {
    // The row is checked against the constant table before the lock is taken, because kSlotTable
    // needs no locking.
    if (row < 0 || static_cast<size_t>(row) >= kSlotTable.size())
        return std::nullopt;
    const SlotRow& r = kSlotTable[static_cast<size_t>(row)];
    std::lock_guard lock(mutex_);
    for (size_t i = 0; i < slots_.size(); ++i) {
        DeviceDescriptor& d = slots_[i];
        // All six values must match. When several slots match, the lowest free index wins, and a
        // second bind of the same row takes the next one.
        if (isFree(d) && d.vendorId == r.vendorId && d.productId == r.productId &&
            d.interfaceNumber == r.interfaceNumber && d.collectionNumber == r.collectionNumber &&
            d.usagePage == r.usagePage && d.usage == r.usage) {
            d.connected = 1;
            d.path = path;
            return static_cast<int>(i);
        }
    }
    return std::nullopt;
}

bool SlotList::freeSlotFor(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                           uint16_t collectionNumber) const {
    std::lock_guard lock(mutex_);
    for (const auto& d : slots_)
        if (isFree(d) && d.vendorId == vendorId && d.productId == productId &&
            d.interfaceNumber == interfaceNumber && d.collectionNumber == collectionNumber)
            return true;
    return false;
}

std::vector<std::pair<int, std::string>> SlotList::bound() const {
    std::lock_guard lock(mutex_);
    std::vector<std::pair<int, std::string>> out;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].connected)
            out.emplace_back(static_cast<int>(i), slots_[i].path);
    return out;
}

void SlotList::release(int index) {
    std::lock_guard lock(mutex_);
    // Out-of-range indexes are ignored without any signal to the caller.
    if (index < 0 || static_cast<size_t>(index) >= slots_.size())
        return;
    slots_[static_cast<size_t>(index)].connected = 0;
    slots_[static_cast<size_t>(index)].path.clear();
}

bool SlotList::holds(const std::string& path) const {
    // Freed slots hold an empty path, so an empty argument matches whenever some slot is free.
    std::lock_guard lock(mutex_);
    for (const auto& d : slots_)
        if (d.path == path)
            return true;
    return false;
}

}  // namespace vizor
