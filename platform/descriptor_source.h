#pragma once
// Where `vizorctl descriptor` gets a report descriptor from: a file of raw bytes (or of hex
// text, as descriptors are often passed around), or a hidraw node's own descriptor.

#include <cstdint>
#include <string>
#include <vector>

namespace vizor {

// "/dev/hidrawN" (any path whose name is hidrawN and which is no regular file) reads
// <sysfsRoot>/class/hidraw/hidrawN/device/report_descriptor; anything else is read as a file.
bool readDescriptorSource(const std::string& fileOrNode, std::vector<uint8_t>& out, std::string* error,
                          const std::string& sysfsRoot = "/sys");

}  // namespace vizor
