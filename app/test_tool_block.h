#pragma once
// The device table as an external test tool asks for it: 1024 bytes of little-endian 32-bit
// integers — a fixed tag (bytes 2, 3, 0, 2), the number of rows, then vendor id, product id and
// kind of each row; the rest zero.

#include <cstdint>
#include <vector>

namespace vizor {

std::vector<uint8_t> buildTestToolBlock();

}  // namespace vizor
