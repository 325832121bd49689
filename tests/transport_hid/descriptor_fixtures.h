#pragma once
// Report descriptors for the tests: the shared real-world dumps, and small ones of our own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace vizor::test {

inline std::filesystem::path sharedDescriptorDir() { return VIZOR_HID_DESCRIPTOR_DIR; }

// The bytes of NAME.bin from the shared folder; empty when the folder is absent.
inline std::vector<uint8_t> sharedDescriptor(const std::string& name) {
    std::ifstream in(sharedDescriptorDir() / (name + ".bin"), std::ios::binary);
    if (!in) return {};
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

#define VIZOR_LOAD_SHARED_DESCRIPTOR(var, name)                                      \
    const std::vector<uint8_t> var = ::vizor::test::sharedDescriptor(name);          \
    if (var.empty()) GTEST_SKIP() << "shared descriptor " << name << " not available"

// Like a mouse's interface 1: a consumer collection (id 3: one 16-bit array element covering
// usages 0..0x11FF) and the vendor command collection (0xFF1C/0x92, id 4, 63 data bytes in and out).
inline const std::vector<uint8_t> kConsumerAndVendor = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,              // Consumer / Consumer Control, Application
    0x85, 0x03, 0x15, 0x00, 0x26, 0xFF, 0x11,        //   id 3, logical 0..0x11FF
    0x19, 0x00, 0x2A, 0xFF, 0x11,                    //   usages 0..0x11FF
    0x75, 0x10, 0x95, 0x01, 0x81, 0x00,              //   16 bits x 1, Input (array)
    0xC0,
    0x06, 0x1C, 0xFF, 0x09, 0x92, 0xA1, 0x01,        // 0xFF1C / 0x92, Application
    0x85, 0x04, 0x15, 0x00, 0x26, 0xFF, 0x00,        //   id 4, logical 0..255
    0x75, 0x08, 0x95, 0x3F,                          //   8 bits x 63
    0x09, 0x01, 0x81, 0x02,                          //   Input (variable)
    0x09, 0x01, 0x91, 0x02,                          //   Output (variable)
    0xC0,
};

// A single consumer collection without report ids, as on a headset's HID interface.
inline const std::vector<uint8_t> kUnnumberedConsumer = {
    0x05, 0x0C, 0x09, 0x01, 0xA1, 0x01,
    0x15, 0x00, 0x25, 0x01, 0x09, 0xE9, 0x09, 0xEA, 0x09, 0xE2, 0x75, 0x01, 0x95, 0x03, 0x81, 0x02,
    0x95, 0x05, 0x81, 0x01,                          // padding to a byte
    0x26, 0xFF, 0x00, 0x09, 0x00, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02,
    0x09, 0x00, 0x95, 0x04, 0x91, 0x02,
    0xC0,
};

}  // namespace vizor::test
