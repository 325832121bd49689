// Factory contents of the simulated devices: believable values a device leaves the factory with.
#include <algorithm>
#include <array>

#include "sim/firmware.h"

namespace vizor {

namespace {

struct AreaSize {
    SimArea area;
    size_t size;
};

struct DeviceFacts {
    uint8_t firmwareMajor, firmwareMinor;
    uint8_t profiles;      // configuration slots
    uint8_t lightCount;
    uint8_t keyCount;      // device info byte 5 (K)
    uint8_t macroUnits;    // device info byte 6: macro memory in 128-byte units
    uint8_t battery, chargeState, phoneType;
    std::vector<AreaSize> areas;  // besides the macro area, sized from macroUnits
};

const DeviceFacts& factsOf(SimDevice device) {
    static const std::array<DeviceFacts, 4> table{{
        {1, 7, 4, 15, 11, 32, 85, 0, 0,
         {{SimArea::deviceInfo, 34}, {SimArea::keyLayout, 512}, {SimArea::keyTable, 512}, {SimArea::config, 512},
          {SimArea::profileBlocks, 2048}, {SimArea::recoil, 4096}, {SimArea::light, 512}, {SimArea::status, 6}}},
        {1, 3, 4, 15, 0, 0, 100, 0, 0,
         {{SimArea::deviceInfo, 34}, {SimArea::config, 256}, {SimArea::profileBlocks, 2048}, {SimArea::light, 512},
          {SimArea::status, 6}}},
        {1, 1, 4, 13, 0, 0, 100, 0, 0,
         {{SimArea::deviceInfo, 34}, {SimArea::config, 256}, {SimArea::light, 512}, {SimArea::status, 6}}},
        {2, 0, 4, 170, 170, 32, 100, 0, 0,
         {{SimArea::deviceInfo, 34}, {SimArea::keyLayout, 512}, {SimArea::keyTable, 512},
          {SimArea::altKeyTable, 512}, {SimArea::keyByteTable, 170}, {SimArea::config, 256},
          {SimArea::profileBlocks, 4096}, {SimArea::light, 512}, {SimArea::status, 6}}},
    }};
    return table[static_cast<size_t>(device)];
}

using KeyCode = std::array<uint8_t, 3>;

// The mouse's own slot order: each entry is the code of the button wired to that slot, so the
// host has to search the layout (the logical button order differs).
constexpr std::array<KeyCode, 11> kMouseSlotCodes{{
    {0x10, 0x01, 0x00},  // left
    {0x10, 0x02, 0x00},  // right
    {0x10, 0x04, 0x00},  // middle
    {0x10, 0x08, 0x00},  // back
    {0x10, 0x10, 0x00},  // forward
    {0xA0, 0x1B, 0x00},
    {0x13, 0x01, 0x00},
    {0x13, 0x02, 0x00},
    {0x13, 0x03, 0x00},
    {0x14, 0x78, 0x02},
    {0x16, 0x90, 0x01},
}};

struct Stage {
    uint16_t dpi;
    uint8_t r, g, b;
};
constexpr std::array<Stage, 6> kMouseStages{{
    {400, 0xFF, 0x00, 0x00},
    {800, 0x00, 0xFF, 0x00},
    {1600, 0x00, 0x00, 0xFF},
    {3200, 0xFF, 0xFF, 0x00},
    {6400, 0x00, 0xFF, 0xFF},
    {12800, 0xFF, 0x00, 0xFF},
}};

// The light part shared by every configuration record: effect, brightness 0-4, 4 - speed,
// direction, colourful, R, G, B.
constexpr std::array<uint8_t, 8> kFactoryLight{1, 4, 2, 0, 0, 0x00, 0x80, 0xFF};

void put16(std::vector<uint8_t>& bytes, size_t at, uint16_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

void seedLight(std::vector<uint8_t>& config, size_t record) {
    std::copy(kFactoryLight.begin(), kFactoryLight.end(), config.begin() + static_cast<long>(record) + 1);
}

void seedMouseRecord(std::vector<uint8_t>& config, size_t at) {
    seedLight(config, at);
    config[at + 11] = 3;  // polling rate index
    config[at + 12] = 1;  // active DPI stage
    config[at + 13] = 0;  // lift-off height index
    for (size_t i = 0; i < kMouseStages.size(); ++i) {
        size_t s = at + 14 + 9 * i;
        config[s] = 1;
        config[s + 1] = 0;
        put16(config, s + 2, kMouseStages[i].dpi);
        put16(config, s + 4, kMouseStages[i].dpi);
        config[s + 6] = kMouseStages[i].r;
        config[s + 7] = kMouseStages[i].g;
        config[s + 8] = kMouseStages[i].b;
    }
    put16(config, at + 86, 10);   // sleep time (never both bytes 0: such a record is never written)
    put16(config, at + 88, 300);  // sleep delay in seconds
    config[at + 90] = 1;          // key delay code
}

void seedKeyLayout(DeviceMemory& memory, SimDevice device, const DeviceFacts& facts) {
    std::vector<uint8_t>* layout = memory.find(SimArea::keyLayout);
    if (!layout) return;
    for (size_t k = 0; k < facts.keyCount; ++k) {
        KeyCode code = device == SimDevice::mouse
                           ? kMouseSlotCodes[k]
                           : KeyCode{0x20, 0x00, static_cast<uint8_t>(0x04 + k)};  // keyboard key, HID usage
        std::copy(code.begin(), code.end(), layout->begin() + static_cast<long>(3 * k));
    }
    // Out of the factory every key does what is printed on it.
    *memory.find(SimArea::keyTable) = *layout;
    if (std::vector<uint8_t>* alt = memory.find(SimArea::altKeyTable)) *alt = *layout;
    if (std::vector<uint8_t>* bytes = memory.find(SimArea::keyByteTable))
        for (size_t k = 0; k < bytes->size(); ++k) (*bytes)[k] = static_cast<uint8_t>(0x04 + k);
}

}  // namespace

DeviceMemory factoryMemory(SimDevice device) {
    const DeviceFacts& facts = factsOf(device);
    DeviceMemory memory;
    for (const AreaSize& a : facts.areas) memory.areas[a.area].assign(a.size, 0);
    if (facts.macroUnits) memory.areas[SimArea::macro].assign(size_t{facts.macroUnits} * 128, 0);

    std::vector<uint8_t>& info = memory.areas[SimArea::deviceInfo];
    info[0] = 1;  // block layout version
    info[1] = facts.firmwareMajor;
    info[2] = facts.firmwareMinor;
    info[3] = facts.profiles;
    info[4] = facts.lightCount;
    info[5] = facts.keyCount;
    info[6] = facts.macroUnits;

    seedKeyLayout(memory, device, facts);

    std::vector<uint8_t>& config = memory.areas[SimArea::config];
    switch (device) {
    case SimDevice::mouse:
        for (size_t p = 0; p < facts.profiles; ++p) seedMouseRecord(config, p * 128);
        break;
    case SimDevice::keyboard:
        for (size_t p = 0; p < facts.profiles; ++p) seedLight(config, p * 33);
        break;
    case SimDevice::mousePad:
    case SimDevice::headset:
        // They read their record at p * 33 and write it at p * 64: both are 0 for profile 0.
        seedLight(config, 0);
        break;
    }
    config[0] = 0;  // active profile

    std::vector<uint8_t>& status = memory.areas[SimArea::status];
    status[0] = facts.battery;
    status[1] = facts.chargeState;
    status[5] = facts.phoneType;
    return memory;
}

}  // namespace vizor
