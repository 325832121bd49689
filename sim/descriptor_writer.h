#pragma once
// Builds HID report descriptor bytes item by item (short items only), so the simulated
// devices present real descriptors that the same parser reads as on hardware.

#include <cstdint>
#include <vector>

namespace vizor {

class DescriptorWriter {
public:
    // Main item flags (bit 0 constant, bit 1 variable, bit 2 relative).
    static constexpr uint8_t kData = 0x00, kConstant = 0x01, kArray = 0x00, kVariable = 0x02,
                             kAbsolute = 0x00, kRelative = 0x04;

    DescriptorWriter& usagePage(uint16_t page) { return unsignedItem(0x04, page); }
    DescriptorWriter& usage(uint16_t value) { return unsignedItem(0x08, value); }
    DescriptorWriter& usageMinimum(uint16_t value) { return unsignedItem(0x18, value); }
    DescriptorWriter& usageMaximum(uint16_t value) { return unsignedItem(0x28, value); }
    DescriptorWriter& logicalMinimum(int32_t value) { return signedItem(0x14, value); }
    DescriptorWriter& logicalMaximum(int32_t value) { return signedItem(0x24, value); }
    DescriptorWriter& reportSize(uint8_t bits) { return unsignedItem(0x74, bits); }
    DescriptorWriter& reportCount(uint8_t count) { return unsignedItem(0x94, count); }
    DescriptorWriter& reportId(uint8_t id) { return unsignedItem(0x84, id); }
    DescriptorWriter& input(uint8_t flags) { return unsignedItem(0x80, flags); }
    DescriptorWriter& output(uint8_t flags) { return unsignedItem(0x90, flags); }
    DescriptorWriter& beginCollection(uint8_t type) { return unsignedItem(0xA0, type); }
    DescriptorWriter& beginApplication() { return beginCollection(0x01); }
    DescriptorWriter& beginPhysical() { return beginCollection(0x00); }
    DescriptorWriter& endCollection() {
        bytes_.push_back(0xC0);
        return *this;
    }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    DescriptorWriter& unsignedItem(uint8_t prefix, uint32_t value);
    DescriptorWriter& signedItem(uint8_t prefix, int32_t value);
    void emit(uint8_t prefix, uint32_t value, int size);

    std::vector<uint8_t> bytes_;
};

}  // namespace vizor
