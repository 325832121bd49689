#include "devices/pad_record_write.h"

#include "transport/result_codes.h"

namespace vizor {

int writePadRecord(CommandChannel& channel, const PadLightRecord& working, std::span<const int> effectCodes,
                   int slot) {
    if (!channel.connected())
        return kNoReply;
    const PadLightRecord sent = encodePadRecord(working, effectCodes);
    int result = channel.BeginSequence();
    if (result == kOk)
        result = channel.WriteConfig(sent.data(), kPadRecordSize, static_cast<uint32_t>(slot) * kPadRecordStride);
    // The sequence is closed whatever happened, so the device is never left mid-sequence.
    const int end = channel.EndSequence(1);
    return result == kOk ? end : result;
}

}  // namespace vizor
