#pragma once
// The fixed records that profile sections are read into and written from. Field order and
// widths are those of the device images; the JSON member names live in profile_fields.h.

#include <array>
#include <cstdint>

namespace vizor {

struct LightInfo {  // 14 bytes
    uint8_t selectItem = 0;
    uint8_t light = 0;
    uint8_t speed = 0;
    uint8_t fx = 0;
    uint8_t multiColor = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    std::array<uint8_t, 3> unused{};  // bytes 8-10: not kept in profiles
    uint8_t zzccLedMode = 0;
    uint8_t customGroup = 0;
    uint8_t oldLedMode = 0;

    std::array<uint8_t, 14> bytes() const;
    bool operator==(const LightInfo&) const = default;
};

struct AudioLightInfo {  // 9 bytes
    uint8_t audioMode = 0;
    uint8_t bkColorR = 0, bkColorG = 0, bkColorB = 0;
    uint8_t fgColorR = 0, fgColorG = 0, fgColorB = 0;
    uint8_t sevenColorFlags = 0;
    uint8_t colorTypeFlags = 0;
    bool operator==(const AudioLightInfo&) const = default;
};

// One zone of a device's light list (read only; comes from the default documents).
struct LightListEntry {  // 14 bytes
    uint8_t mode = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 0;
    uint8_t multiColor = 0;
    uint8_t red = 0, green = 0, blue = 0;
    uint8_t present = 0;  // byte 10: 1 when the list element exists
    bool operator==(const LightListEntry&) const = default;
};

// One step of a user light effect file.
struct LightEffectStep {  // 24 bytes
    uint8_t mode = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 0;
    uint8_t multiColor = 0;
    uint8_t red = 0, green = 0, blue = 0;
    int32_t time = 0;   // milliseconds the step lasts
    int32_t cycle = 0;
    bool operator==(const LightEffectStep&) const = default;
};

struct DpiStage {  // 9 bytes
    uint8_t active = 0;
    uint8_t xy = 0;
    uint16_t dpiX = 0;
    uint16_t dpiY = 0;
    uint8_t colorR = 0, colorG = 0, colorB = 0;

    // The 9-byte device form (DPI values little-endian) and back.
    std::array<uint8_t, 9> bytes() const;
    static DpiStage fromBytes(const uint8_t* nine);
    bool operator==(const DpiStage&) const = default;
};

struct MouseSystemStages {  // 17 x u16
    uint16_t doubleClickTime = 0;
    uint16_t mouseSpeed = 0;
    uint16_t pointerPrecision = 0;
    uint16_t scrollPage = 0;
    uint16_t wheelLines = 0;
    uint16_t reportRate = 0;  // "ReportStages"."StageActive"
    uint16_t dormancyTime = 0;
    uint16_t spare = 0;       // never stored
    uint16_t antiShake = 0;
    uint16_t silentAltitude = 0;
    uint16_t sensorLift = 0;
    uint16_t motionSync = 0;
    uint16_t linearCalibration = 0;
    uint16_t keyDelay = 0;
    uint16_t sleepTime = 0;
    uint16_t sleepTimeHigh = 0;
    uint16_t rippleControl = 0;
    bool operator==(const MouseSystemStages&) const = default;
};

struct KeyboardSystemStages {  // 6 x u16
    uint16_t repeat = 0;
    uint16_t repeatDelay = 0;
    uint16_t key6Flag = 0;
    uint16_t pollingRate = 0;
    uint16_t wFlag = 0;
    uint16_t winFlag = 0;
    bool operator==(const KeyboardSystemStages&) const = default;
};

struct HeadsetSystemSetStages {  // 8 x i32
    int32_t magicEnable = 0;
    int32_t magicType = 0;
    int32_t eqType = 0;
    int32_t customEqSelectIndex = 0;
    int32_t micInSelect = 0;
    int32_t micInValue = 0;
    int32_t micMonitorSelect = 0;
    int32_t micMonitorValue = 0;
    bool operator==(const HeadsetSystemSetStages&) const = default;
};

struct LedColor {  // 4 bytes
    uint8_t red = 0, green = 0, blue = 0, alpha = 0;
    bool operator==(const LedColor&) const = default;
};

}  // namespace vizor
