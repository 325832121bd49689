#pragma once
// Looks at every HID interface present the way the discovery thread does: opens it for
// probing, reads its ids and top-level collection, and finds the slot-table row it matches.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "devices/device_tables.h"
#include "transport/hid_backend.h"

namespace vizor::cli {

struct ProbedInterface {
    std::string path;
    uint16_t vendorId = 0, productId = 0;
    uint16_t interfaceNumber = 0, collectionNumber = 0;
    uint16_t usagePage = 0, usage = 0;
    bool opened = false;  // usage page and usage are known only then
    int slotRow = -1;     // index into kSlotTable, -1 when none matches
};

// False when the interfaces could not be listed.
bool probeInterfaces(const std::shared_ptr<HidBackend>& backend, std::vector<ProbedInterface>& out);

// "mouse", "mouse (receiver)", "mousepad", "headset", "keyboard", "keyboard (receiver)".
std::string_view kindName(DeviceKind kind);

// Readable text for a command result code.
std::string resultText(int result);

}  // namespace vizor::cli
