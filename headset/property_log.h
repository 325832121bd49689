#pragma once
// The packet log's record of a chip library call, under a heading of its own so that the packet
// readers never take it for a command packet.

#include <string>
#include <string_view>

#include "headset/chip_library.h"

namespace vizor {

inline constexpr std::string_view kPropertyLogHeading = "属性控制";

// The heading line, then "set|get type=T property=P channel=C|none value=V result=R".
std::string propertyCallBlock(const PropertyCall& call);
// Writes the block to the diagnostic log (an observer for ChipLibrary::setObserver).
void logPropertyCall(const PropertyCall& call);

}  // namespace vizor
