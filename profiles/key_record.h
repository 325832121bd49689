#pragma once
// One key's assignment: the record kept in memory, its profile integer and its device bytes.

#include <cstdint>

namespace vizor {

struct KeyRecord {  // 6 bytes
    uint16_t keyIndex = 0;
    uint8_t type = 0;
    uint8_t param1 = 0;
    uint8_t param2 = 0;
    uint8_t spare = 0;

    // Two records are the same assignment when type and parameters agree.
    bool sameAssignment(const KeyRecord& other) const {
        return type == other.type && param1 == other.param1 && param2 == other.param2;
    }
    bool operator==(const KeyRecord&) const = default;
};

// What the key does now, and what it does in the factory profile.
struct KeyAssignment {
    KeyRecord current;
    KeyRecord factory;
    bool operator==(const KeyAssignment&) const = default;
};

// Profile integer: type << 16 | param1 << 8 | param2.
inline uint32_t toProfileValue(const KeyRecord& record) {
    return static_cast<uint32_t>(record.type) << 16 | static_cast<uint32_t>(record.param1) << 8 | record.param2;
}

inline KeyRecord fromProfileValue(int64_t value, uint16_t keyIndex) {
    auto bits = static_cast<uint32_t>(static_cast<uint64_t>(value));
    KeyRecord record;
    record.keyIndex = keyIndex;
    record.type = static_cast<uint8_t>(bits >> 16);
    record.param1 = static_cast<uint8_t>(bits >> 8);
    record.param2 = static_cast<uint8_t>(bits);
    return record;
}

}  // namespace vizor
