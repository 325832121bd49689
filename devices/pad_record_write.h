#pragma once
// Writes the mouse pad's and the headset's 21-byte light record to the device in one command
// sequence.

#include <span>

#include "lighting/pad_light_record.h"
#include "transport/command_channel.h"

namespace vizor {

// Encodes `working` with the device's effect codes and writes it at slot * 64. Returns the
// device's answer: kOk, kNoReply when not connected, else the failing step's code.
int writePadRecord(CommandChannel& channel, const PadLightRecord& working, std::span<const int> effectCodes,
                   int slot);

}  // namespace vizor
