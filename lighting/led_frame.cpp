/*
 * Implements the atomic LED frame. Resize allocates fresh zeroed entries. Set and publish swap
 * values in and bump the version only when a value really differs. Get and snapshot read entries
 * back, with indices outside the frame reading as 0. buildDeviceFrame turns a frame into the
 * device's byte buffer, writing each LED's alpha-scaled RGB at three times its device position.
 */
#include "lighting/led_frame.h"

#include <algorithm>

#include "lighting/light_tables.h"

namespace vizor {

void LedFrame::resize(int count) {
    count_ = std::max(count, 0);
    // Replaces the array outright, so the old entries are gone; a negative count gives an empty
    // frame.
    entries_ = std::make_unique<std::atomic<uint32_t>[]>(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i)
        entries_[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
    // Counted even when every entry was already 0, so a reader comparing versions still notices
    // the new size.
    version_.fetch_add(1, std::memory_order_acq_rel);
}

void LedFrame::set(int index, uint32_t value) {
    if (index < 0 || index >= count_)
        return;
    // exchange hands back the old value, so writing the same value twice bumps the version only
    // once.
    if (entries_[static_cast<size_t>(index)].exchange(value, std::memory_order_acq_rel) != value)
        version_.fetch_add(1, std::memory_order_acq_rel);
}

uint32_t LedFrame::get(int index) const {
    return index >= 0 && index < count_ ? entries_[static_cast<size_t>(index)].load(std::memory_order_acquire) : 0;
}

bool LedFrame::publish(std::span<const uint32_t> entries) {
    bool changed = false;
    // A span longer than the frame is cut short; a shorter one leaves the remaining entries as
    // they were.
    const size_t n = std::min(entries.size(), static_cast<size_t>(count_));
    for (size_t i = 0; i < n; ++i)
        changed |= entries_[i].exchange(entries[i], std::memory_order_acq_rel) != entries[i];
    if (changed)
        version_.fetch_add(1, std::memory_order_acq_rel);
    return changed;
}

void LedFrame::clear() {
    // Goes through publish, so clearing a frame that is already dark leaves the version alone.
    const std::vector<uint32_t> zeros(static_cast<size_t>(count_), 0);
    publish(zeros);
}

std::vector<uint32_t> LedFrame::snapshot() const {
    std::vector<uint32_t> out(static_cast<size_t>(count_));
    for (int i = 0; i < count_; ++i)
        out[static_cast<size_t>(i)] = get(i);
    return out;
}

std::array<uint8_t, kDeviceFrameBytes> buildDeviceFrame(std::span<const uint32_t> entries,
                                                        std::span<const int> ledPositions) {
    std::array<uint8_t, kDeviceFrameBytes> out{};
    const size_t n = std::min(entries.size(), ledPositions.size());
    for (size_t i = 0; i < n; ++i) {
        const int p = ledPositions[i];
        // 255 (no position) is also caught here, since it is above 170. Position 169 writes bytes
        // 507 to 509, the last triple inside 512.
        if (p < 0 || p >= kMaxLedPosition)
            continue;
        const uint32_t e = entries[i];
        const Rgb c = ledColour(e);
        const uint8_t a = ledAlpha(e);
        const auto at = static_cast<size_t>(p) * 3;
        out[at] = scaleByAlpha(c.red, a);
        out[at + 1] = scaleByAlpha(c.green, a);
        out[at + 2] = scaleByAlpha(c.blue, a);
    }
    return out;
}

}  // namespace vizor
