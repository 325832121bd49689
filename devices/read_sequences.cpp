/*
 * Each read sequence first checks the receiver link and answers kReceiverNoDevice without touching
 * the device when that fails. readFull reads the info, sets the data size from the key count, then
 * reads the key layout and key table in one sequence. readIdentity reads only the info.
 * readConfiguration reads the active slot byte and then that slot's record. readStatusBlock reads
 * the status block with no sequence around it.
 */
#include "devices/read_sequences.h"

#include <algorithm>

#include "transport/result_codes.h"

namespace vizor {

FullReadResult readFull(CommandChannel& channel, KeyTableKind keys, FullReadStops stops) {
    FullReadResult out;
    if (!channel.CheckReceiverLink()) {
        out.result = kReceiverNoDevice;
        return out;
    }
    // In atDataSizeOnly mode, failed info, layout and table reads are zero-filled and the result
    // is forced to kOk; only a refused data size ends the read early. Otherwise the first failing
    // read returns its own code.
    const bool carryOn = stops == FullReadStops::atDataSizeOnly;
    channel.BeginSequence();  // its result does not decide anything
    if ((out.result = channel.ReadDeviceInfo(out.deviceInfo.data())) != kOk) {
        if (!carryOn) return out;
        out.deviceInfo.fill(0);
    }
    // Three bytes per key; a refusal returns kNoReply in either mode.
    if (channel.setDataSize(static_cast<uint16_t>(3 * out.keyCount())) != kOk) {
        out.result = kNoReply;
        return out;
    }
    std::vector<uint8_t> layout(kKeyImageLength, 0);
    if ((out.result = channel.ReadKeyLayout(layout.data())) != kOk) {
        if (!carryOn) return out;
        std::fill(layout.begin(), layout.end(), 0);
    }
    out.keyLayout = std::move(layout);

    std::vector<uint8_t> table(kKeyImageLength, 0);
    out.result = keys == KeyTableKind::keyTable ? channel.ReadKeyTable(table.data(), 0)
                                                : channel.ReadKeyByteTable(table.data());
    if (out.result != kOk && carryOn) std::fill(table.begin(), table.end(), 0);
    // The table is kept only when it was read or the mode zero-fills it.
    if (out.result == kOk || carryOn) out.keyTable = std::move(table);
    if (carryOn) out.result = kOk;
    channel.EndSequence(1);
    return out;
}

FullReadResult readIdentity(CommandChannel& channel) {
    FullReadResult out;
    if (!channel.CheckReceiverLink()) {
        out.result = kReceiverNoDevice;
        return out;
    }
    channel.BeginSequence();
    out.result = channel.ReadDeviceInfo(out.deviceInfo.data());
    channel.EndSequence(1);
    return out;
}

ConfigReadResult readConfiguration(CommandChannel& channel, ConfigRecordShape shape) {
    ConfigReadResult out;
    if (!channel.CheckReceiverLink()) {
        out.result = kReceiverNoDevice;
        return out;
    }
    // Byte 0 holds the active slot. The record sits at slot * stride, so slot 2 with a stride of
    // 64 starts at byte 128.
    if ((out.result = channel.ReadConfig(&out.slot, 1, 0)) != kOk) return out;
    std::vector<uint8_t> record(shape.length, 0);
    // On failure the record stays empty, which callers can detect from its size.
    if ((out.result = channel.ReadConfig(record.data(), record.size(), out.slot * shape.stride)) == kOk)
        out.record = std::move(record);
    return out;
}

StatusReadResult readStatusBlock(CommandChannel& channel) {
    StatusReadResult out;
    if (!channel.CheckReceiverLink()) {
        out.result = kReceiverNoDevice;
        return out;
    }
    out.result = channel.ReadStatus(out.block.data(), out.block.size(), 0);
    return out;
}

}  // namespace vizor
