#pragma once
// The mouse's working state: what the device object holds between reads and writes, and what a
// page or the command line shows. Plain data, no behaviour.

#include <array>
#include <cstdint>
#include <vector>

#include "profiles/key_record.h"
#include "profiles/profile_records.h"

namespace vizor {

// One DPI stage, 9 bytes on the device and in the profile.
struct MouseDpiStage {
    uint8_t enabled = 1;
    uint8_t separateXY = 0;  // kept as read, never interpreted
    uint16_t dpiX = 800;
    uint16_t dpiY = 800;     // kept as read, never interpreted
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    bool operator==(const MouseDpiStage&) const = default;
};

inline constexpr int kMouseStageCount = 6;
inline constexpr int kMinDpi = 100;
inline constexpr int kMaxDpi = 26000;
inline constexpr int kDpiStep = 50;

// The seventeen system settings, in their stored order.
enum class MouseSetting : int {
    doubleClickTime = 0,
    pointerSpeed = 1,
    pointerPrecision = 2,
    scrollPage = 3,
    wheelLines = 4,
    pollingRate = 5,
    dormancy = 6,
    reserved = 7,
    antiShake = 8,
    liftOffHeight = 9,
    sensorLift = 10,
    motionSync = 11,
    linearCalibration = 12,
    keyDelay = 13,
    sleepTimeLow = 14,
    sleepTimeHigh = 15,
    rippleControl = 16,
};
inline constexpr int kMouseSettingCount = 17;

struct MouseSettings {
    std::array<uint16_t, kMouseSettingCount> values{};

    uint16_t get(MouseSetting s) const { return values[static_cast<size_t>(s)]; }
    void set(MouseSetting s, uint16_t v) { values[static_cast<size_t>(s)] = v; }
    bool operator==(const MouseSettings&) const = default;
};

// The light bytes of the mouse's record, in working form (effect index, speed not inverted).
struct MouseLight {
    uint8_t effectIndex = 0;
    uint8_t brightness = 0;
    uint8_t speed = 0;
    uint8_t direction = 0;
    uint8_t multiColor = 0;
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;

    // The light in the engine's terms; `info`'s other fields are kept.
    LightInfo toLightInfo(LightInfo info = {}) const {
        info.selectItem = effectIndex;
        info.light = brightness;
        info.speed = speed;
        info.fx = direction;
        info.multiColor = multiColor;
        info.red = red;
        info.green = green;
        info.blue = blue;
        return info;
    }

    bool operator==(const MouseLight&) const = default;
};

// The 6-byte status block as the power display shows it.
struct PowerStatus {
    uint8_t batteryPercent = 0;
    uint8_t chargeState = 0;   // 0, 1 (charging), 2
    uint8_t receiverLink = 0;  // 1 when read through the receiver
    uint8_t phoneType = 0;     // mouse pad only
    bool valid = false;        // a status block has been read

    bool operator==(const PowerStatus&) const = default;
};

enum class MouseLink { none, wired, receiver };

struct MouseWorkingState {
    std::vector<MouseDpiStage> stages;
    int activeStage = 0;
    MouseSettings settings;
    MouseLight light;
    uint8_t deviceProfileSlot = 0;
    PowerStatus power;
    MouseLink link = MouseLink::none;
    bool connected = false;
    std::vector<KeyAssignment> keys;  // one per logical button, "KeyList" order
};

}  // namespace vizor
