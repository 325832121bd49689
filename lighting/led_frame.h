#pragma once
// A device's LED frame: one 32-bit entry (R | G << 8 | B << 16 | alpha << 24) per LED, written
// by light threads and read by the UI thread. Entries are atomic words, so a reader never sees
// a torn entry; a frame may mix two steps, which the next push corrects. The version counts
// publishes, so a reader can tell whether anything changed since it last looked.

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace vizor {

class LedFrame {
public:
    LedFrame() = default;
    explicit LedFrame(int count) { resize(count); }
    LedFrame(const LedFrame&) = delete;
    LedFrame& operator=(const LedFrame&) = delete;

    // Not while a light thread writes: the device sizes its frame before starting one.
    void resize(int count);
    int size() const { return count_; }

    // An index outside the frame is ignored / reads as 0.
    void set(int index, uint32_t value);
    uint32_t get(int index) const;
    // Writes every entry the span covers and counts one publish when anything differed.
    bool publish(std::span<const uint32_t> entries);
    void clear();
    std::vector<uint32_t> snapshot() const;
    uint64_t version() const { return version_.load(std::memory_order_acquire); }

private:
    std::unique_ptr<std::atomic<uint32_t>[]> entries_;
    int count_ = 0;
    std::atomic<uint64_t> version_{0};
};

inline constexpr size_t kDeviceFrameBytes = 512;
inline constexpr int kNoLedPosition = 255;
inline constexpr int kMaxLedPosition = 170;  // positions from here would leave the 512-byte buffer

// The device form of a frame: 3 bytes per LED at its device position (value * alpha >> 8).
// LEDs without a position (255), or with one of 170 or more, are skipped.
std::array<uint8_t, kDeviceFrameBytes> buildDeviceFrame(std::span<const uint32_t> entries,
                                                        std::span<const int> ledPositions);

}  // namespace vizor
