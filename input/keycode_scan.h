#pragma once
// The key tables name keys by their set-1 scan code (bit 8 = the E0 prefix). X11 and Wayland
// deliver keycodes (the kernel's key number + 8): this turns one into the other.

#include <cstdint>
#include <optional>

namespace vizor::keys {

// Nothing for keycodes no table row can match.
std::optional<uint16_t> scanOfKeycode(unsigned keycode);
// The keycode of a scan code (tests synthesising keys; the desktop's list).
std::optional<unsigned> keycodeOfScan(uint16_t scanWithExtendedBit);

}  // namespace vizor::keys
