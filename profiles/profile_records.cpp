/*
 * Turns records into their device byte forms. LightInfo is written in field order, including the
 * three unused bytes, and DpiStage is written with each DPI value split low byte first.
 */
#include "profiles/profile_records.h"

namespace vizor {

std::array<uint8_t, 14> LightInfo::bytes() const {
    return {selectItem, light, speed,     fx,        multiColor,  red,         green,
            blue,       unused[0], unused[1], unused[2], zzccLedMode, customGroup, oldLedMode};
}

std::array<uint8_t, 9> DpiStage::bytes() const {
    return {active,
            xy,
            static_cast<uint8_t>(dpiX),
            static_cast<uint8_t>(dpiX >> 8),
            static_cast<uint8_t>(dpiY),
            static_cast<uint8_t>(dpiY >> 8),
            colorR,
            colorG,
            colorB};
}

// Reads exactly nine bytes, which the caller must provide.
DpiStage DpiStage::fromBytes(const uint8_t* nine) {
    DpiStage stage;
    stage.active = nine[0];
    stage.xy = nine[1];
    stage.dpiX = static_cast<uint16_t>(nine[2] | nine[3] << 8);
    stage.dpiY = static_cast<uint16_t>(nine[4] | nine[5] << 8);
    stage.colorR = nine[6];
    stage.colorG = nine[7];
    stage.colorB = nine[8];
    return stage;
}

}  // namespace vizor
