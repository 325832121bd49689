/*
 * Linear searches over the constant slot and device type tables, and the conversion of a slot row
 * into the run-time descriptor that the slot list carries. Each search returns the first matching
 * row, so where rows repeat the same values the earlier row wins.
 */
#include "devices/device_tables.h"

namespace vizor {

// The braces follow the field order of DeviceDescriptor, not SlotRow: connected sits between role
// and usagePage and starts at 0, and path starts empty.
DeviceDescriptor makeDescriptor(const SlotRow& row) {
    return DeviceDescriptor{row.vendorId, row.productId, row.interfaceNumber, row.collectionNumber, row.kind,
                            row.role,     0,             row.usagePage,       row.usage,           row.hasPartner,
                            row.partner,  {}};
}

int findSlotRow(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber, uint16_t collectionNumber,
                uint16_t usagePage, uint16_t usage) {
    for (size_t i = 0; i < kSlotTable.size(); ++i) {
        const SlotRow& r = kSlotTable[i];
        if (r.vendorId == vendorId && r.productId == productId && r.interfaceNumber == interfaceNumber &&
            r.collectionNumber == collectionNumber && r.usagePage == usagePage && r.usage == usage)
            return static_cast<int>(i);
    }
    return -1;
}

// Only the four values found in a device path are compared; usage page and usage are ignored. For
// example, vendor 0x320F, product 0x2273, interface 1, collection 3 matches.
bool slotRowHasPathValues(uint16_t vendorId, uint16_t productId, uint16_t interfaceNumber,
                          uint16_t collectionNumber) {
    for (const SlotRow& r : kSlotTable) {
        if (r.vendorId == vendorId && r.productId == productId && r.interfaceNumber == interfaceNumber &&
            r.collectionNumber == collectionNumber)
            return true;
    }
    return false;
}

// The variant must match too; the mouse's type row is keyed by its wired kind.
int findDeviceTypeRow(uint16_t vendorId, uint16_t productId, DeviceKind kind, int variant) {
    for (size_t i = 0; i < kDeviceTypeTable.size(); ++i) {
        const DeviceTypeRow& r = kDeviceTypeTable[i];
        if (r.vendorId == vendorId && r.productId == productId && r.kind == kind && r.variant == variant)
            return static_cast<int>(i);
    }
    return -1;
}

}  // namespace vizor
