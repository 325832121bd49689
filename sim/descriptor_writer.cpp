#include "sim/descriptor_writer.h"

namespace vizor {

namespace {
// Short item size code for 0, 1, 2 and 4 data bytes.
uint8_t sizeCode(int size) { return size == 4 ? 3 : static_cast<uint8_t>(size); }
}  // namespace

DescriptorWriter& DescriptorWriter::unsignedItem(uint8_t prefix, uint32_t value) {
    // Main items with no flags still carry one data byte, as descriptors in the field do.
    int size = value <= 0xFF ? 1 : value <= 0xFFFF ? 2 : 4;
    emit(prefix, value, size);
    return *this;
}

DescriptorWriter& DescriptorWriter::signedItem(uint8_t prefix, int32_t value) {
    // The parser sign-extends logical limits, so 255 needs two bytes to stay positive.
    int size = (value >= -128 && value <= 127) ? 1 : (value >= -32768 && value <= 32767) ? 2 : 4;
    emit(prefix, static_cast<uint32_t>(value), size);
    return *this;
}

void DescriptorWriter::emit(uint8_t prefix, uint32_t value, int size) {
    bytes_.push_back(static_cast<uint8_t>(prefix | sizeCode(size)));
    for (int i = 0; i < size; ++i) bytes_.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace vizor
