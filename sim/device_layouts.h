#pragma once
// What each simulated model presents on the bus: USB ids, HID interfaces and, per interface,
// its top-level collections with their report descriptor bytes.

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "sim/simulator.h"

namespace vizor {

inline constexpr uint8_t kCommandReportId = 0x04;
inline constexpr size_t kCommandReportLength = 64;  // report id + 63 data bytes
// The headset's light output reports: id 0xFF, 17 bytes with the id.
inline constexpr uint8_t kLightReportId = 0xFF;
inline constexpr size_t kLightReportLength = 17;

struct SimCollection {
    uint16_t usagePage = 0;
    uint16_t usage = 0;
    std::vector<uint8_t> descriptor;            // this collection's items
    std::map<uint8_t, size_t> outputLengths;    // report id -> output report length with the id byte
    uint8_t notificationReportId = 0;           // consumer usages are reported with this id (0: none)
    bool command = false;                       // carries the command packets (report id 4)
};

struct SimInterface {
    int number = 0;
    std::vector<SimCollection> collections;
    std::vector<uint8_t> descriptor() const;  // all collections, in order
    const SimCollection* commandCollection() const;
    const SimCollection* notificationCollection() const;
    // Output report length (id byte included) for a report id, 0 when the interface has none.
    size_t outputLength(uint8_t reportId) const;
};

struct SimModelLayout {
    uint16_t vendorId = 0;
    uint16_t productId = 0;
    std::vector<SimInterface> interfaces;
    const SimInterface* findInterface(int number) const;
    const SimInterface* commandInterface() const;
    const SimInterface* notificationInterface() const;
};

const SimModelLayout& modelLayout(SimModel model);

// "sim:<model>/if<N>?vid_xxxx&pid_xxxx&mi_NN[&colNN]"; the collection part only when the
// interface has more than one top-level collection (numbered from 1, as Windows does).
std::string simInterfacePath(SimModel model, int interfaceNumber, int collectionIndex);

struct SimPathParts {
    SimModel model;
    int interfaceNumber;
    int collectionIndex;  // 0-based
};
// Reads a path made by simInterfacePath; false for anything else.
bool parseSimInterfacePath(const std::string& path, SimPathParts& parts);

}  // namespace vizor
