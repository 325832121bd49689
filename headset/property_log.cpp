#include "headset/property_log.h"

#include "logging/log.h"

namespace vizor {

std::string propertyCallBlock(const PropertyCall& call) {
    std::string block(kPropertyLogHeading);
    block += '\n';
    block += call.set ? "set" : "get";
    block += " type=" + std::to_string(call.deviceType);
    block += " property=" + call.property;
    block += " channel=" + (call.channel ? std::to_string(*call.channel) : std::string("none"));
    // A reply is the chip's text: only its printable part goes into a log line.
    std::string value;
    for (char c : call.value) value += (static_cast<unsigned char>(c) < 0x20) ? '?' : c;
    block += " value=" + value;
    block += " result=" + std::to_string(call.result) + "\n";
    return block;
}

void logPropertyCall(const PropertyCall& call) {
    logging::writeBlock(propertyCallBlock(call));
}

}  // namespace vizor
