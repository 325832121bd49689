#pragma once
// Interface paths shared by every HID backend:
//   "<node>?vid_320f&pid_2273&mi_01&col04"
// "&mi_" is left out when the node is no USB interface, "&col" when the node has a single
// top-level collection, so both then parse as 0 (parseInterfaceNumber, parseCollectionNumber).

#include <cstdint>
#include <string>
#include <string_view>

namespace vizor {

// interfaceNumber < 0: no "&mi_"; collectionNumber 0: no "&col" (1-based otherwise).
std::string makeInterfacePath(std::string_view node, uint16_t vid, uint16_t pid, int interfaceNumber, int collectionNumber);
// The node part of a path: everything before the first '?'.
std::string_view interfaceNode(std::string_view path);

}  // namespace vizor
