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
         {{SimArea::deviceInfo, 34}, {SimArea::config, 256}, {SimArea::light, 512}, {SimArea::status, 6},
          {SimArea::lightReports, 12 * 17}}},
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

// The keyboard's keys, by HID usage with type 0x20 unless a full code is given: the printed keys,
// then the modifiers, FN, the GM keys and M1-M5 with their own codes. The keyboard wires them to
// its positions in an order of its own (kKeyboardStride apart), so the host has to search.
constexpr std::array<uint8_t, 106> kKeyboardUsages{
    0x29, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F, 0x40, 0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48,
    0x35, 0x1E, 0x1F, 0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x2D, 0x2E, 0x2A, 0x49, 0x4A,
    0x4B, 0x53, 0x54, 0x55, 0x56, 0x2B, 0x14, 0x1A, 0x08, 0x15, 0x17, 0x1C, 0x18, 0x0C, 0x12, 0x13,
    0x2F, 0x30, 0x31, 0x4C, 0x4D, 0x4E, 0x5F, 0x60, 0x61, 0x32, 0x39, 0x04, 0x16, 0x07, 0x09, 0x0A,
    0x0B, 0x0D, 0x0E, 0x0F, 0x33, 0x34, 0x28, 0x5C, 0x5D, 0x5E, 0x8A, 0x8B, 0x90, 0x91, 0x88, 0x1D,
    0x1B, 0x06, 0x19, 0x05, 0x11, 0x10, 0x36, 0x37, 0x38, 0x52, 0x59, 0x5A, 0x5B, 0x87, 0x89, 0x64,
    0x85, 0x2C, 0x65, 0x50, 0x51, 0x4F, 0x62, 0x63, 0x58, 0x57};
constexpr std::array<KeyCode, 16> kKeyboardSpecialCodes{{
    {0x20, 0x02, 0x00}, {0x20, 0x20, 0x00}, {0x20, 0x01, 0x00}, {0x20, 0x08, 0x00},  // shifts, left ctrl, win
    {0x20, 0x04, 0x00}, {0x20, 0x40, 0x00}, {0x20, 0x10, 0x00}, {0x20, 0x80, 0x00},  // alts, right ctrl, win
    {0xA0, 0x01, 0x00}, {0xA0, 0x1B, 0x00}, {0xA0, 0x24, 0x00},                      // FN, GM keys
    {0xD0, 0xA2, 0x01}, {0xD0, 0xA2, 0x02}, {0xD0, 0xA2, 0x03}, {0xD0, 0xA2, 0x04}, {0xD0, 0xA2, 0x05},  // M1-M5
}};
constexpr size_t kKeyboardStride = 37;  // coprime with 170: every key lands on a position of its own

void seedKeyboardLayout(DeviceMemory& memory, size_t keyCount) {
    std::vector<uint8_t>& layout = *memory.find(SimArea::keyLayout);
    std::vector<uint8_t>& lights = *memory.find(SimArea::keyByteTable);
    if (keyCount == 0) return;
    // Positions no key is wired to report "no key" and carry a light byte of their own.
    for (size_t k = 0; k < keyCount; ++k) {
        layout[3 * k] = 0x20;
        lights[k] = static_cast<uint8_t>(keyCount - 1 - k);
    }
    std::vector<KeyCode> codes;
    for (uint8_t usage : kKeyboardUsages) codes.push_back(KeyCode{0x20, 0x00, usage});
    codes.insert(codes.end(), kKeyboardSpecialCodes.begin(), kKeyboardSpecialCodes.end());
    for (size_t i = 0; i < codes.size(); ++i) {
        const size_t k = (i * kKeyboardStride + 11) % keyCount;
        std::copy(codes[i].begin(), codes[i].end(), layout.begin() + static_cast<long>(3 * k));
        lights[k] = static_cast<uint8_t>((3 * i + 1) % keyCount);  // below 170, each key its own
    }
}

void seedKeyLayout(DeviceMemory& memory, SimDevice device, const DeviceFacts& facts) {
    std::vector<uint8_t>* layout = memory.find(SimArea::keyLayout);
    if (!layout) return;
    if (device == SimDevice::keyboard) {
        seedKeyboardLayout(memory, facts.keyCount);
    } else {
        for (size_t k = 0; k < facts.keyCount; ++k)
            std::copy(kMouseSlotCodes[k].begin(), kMouseSlotCodes[k].end(), layout->begin() + static_cast<long>(3 * k));
    }
    // Out of the factory every key does what is printed on it.
    *memory.find(SimArea::keyTable) = *layout;
    if (std::vector<uint8_t>* alt = memory.find(SimArea::altKeyTable)) *alt = *layout;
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
