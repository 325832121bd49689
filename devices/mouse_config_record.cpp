/*
 * Translates between the mouse's configuration record and the program's working state. Encoding
 * starts from the last record, so any byte it does not set passes through unchanged. Decoding
 * copies the read record, then fills the light, settings, active stage and all stages from it.
 * Effect bytes are firmware codes on the mouse and catalogue indices in the state. Dormancy and
 * key delay are kept as option indices, mapped through small tables.
 */
#include "devices/mouse_config_record.h"

#include <algorithm>

namespace vizor {
namespace {

using namespace mouse_record;

// Sleep delay option index -> seconds the mouse waits before it sleeps.
constexpr std::array<int, 7> kDormancySeconds{-1, 180, 240, 300, 600, 900, 1200};

// Low byte of the stored seconds -> option index. 0 is what a fresh mouse holds: read as 180 s.
struct ByteToIndex {
    uint8_t byte;
    int index;
};
// Only the low byte is looked up: 300 s is 0x012C, so 0x2C gives index 3, and 180 s is 0xB4,
// giving index 1.
constexpr std::array<ByteToIndex, 7> kDormancyByLowByte{{
    {0x00, 1}, {0xB4, 1}, {0xF0, 2}, {0x2C, 3}, {0x58, 4}, {0x84, 5}, {0xB0, 6},
}};

// Key response delay option index -> firmware code.
constexpr std::array<int, 6> kKeyDelayCodes{0, 1, 3, 5, 7, 9};

uint8_t effectCodeFor(int index, std::span<const int> codes) {
    // With no catalogue the index itself is sent; otherwise any index outside the built-in range
    // or the list falls back to the first listed code.
    if (codes.empty())
        return static_cast<uint8_t>(index);
    size_t position = static_cast<size_t>(index);
    // Indices past the built-in effects name user modes the firmware does not know; an index
    // the catalogue does not list (a stale profile) must not read past its end either.
    if (index < 0 || index >= kMouseMaxBuiltinEffect || position >= codes.size())
        position = 0;
    return static_cast<uint8_t>(codes[position]);
}

uint8_t effectIndexFor(uint8_t code, std::span<const int> codes) {
    // The reverse lookup keeps an unlisted code as it is, so it reads back as an index of the same
    // number.
    auto it = std::find(codes.begin(), codes.end(), static_cast<int>(code));
    return it == codes.end() ? code : static_cast<uint8_t>(it - codes.begin());
}

uint8_t low(uint16_t v) { return static_cast<uint8_t>(v & 0xFF); }

}  // namespace

int dormancySecondsForIndex(int index) {
    // Index 0 and any out-of-range index give -1, which encoding treats as leaving the stored
    // bytes alone.
    if (index < 0 || index >= static_cast<int>(kDormancySeconds.size()))
        return -1;
    return kDormancySeconds[static_cast<size_t>(index)];
}

int dormancyIndexForByte(uint8_t lowByte) {
    for (const auto& entry : kDormancyByLowByte)
        if (entry.byte == lowByte)
            return entry.index;
    return -1;
}

int keyDelayCodeForIndex(int index) {
    if (index < 0 || index >= static_cast<int>(kKeyDelayCodes.size()))
        return -1;
    return kKeyDelayCodes[static_cast<size_t>(index)];
}

int keyDelayIndexForCode(uint8_t code) {
    auto it = std::find(kKeyDelayCodes.begin(), kKeyDelayCodes.end(), static_cast<int>(code));
    // An unknown code reads as option 0, so a read never leaves the key delay unset.
    return it == kKeyDelayCodes.end() ? 0 : static_cast<int>(it - kKeyDelayCodes.begin());
}

MouseDpiStage stageFromBytes(std::span<const uint8_t, 9> b) {
    MouseDpiStage s;
    s.enabled = b[0];
    s.separateXY = b[1];
    // Resolutions are little endian: bytes 0x40 0x06 give 0x0640 = 1600.
    s.dpiX = static_cast<uint16_t>(b[2] | (b[3] << 8));
    s.dpiY = static_cast<uint16_t>(b[4] | (b[5] << 8));
    s.red = b[6];
    s.green = b[7];
    s.blue = b[8];
    return s;
}

void stageToBytes(const MouseDpiStage& s, std::span<uint8_t, 9> b) {
    b[0] = s.enabled;
    b[1] = s.separateXY;
    b[2] = low(s.dpiX);
    b[3] = static_cast<uint8_t>(s.dpiX >> 8);
    b[4] = low(s.dpiY);
    b[5] = static_cast<uint8_t>(s.dpiY >> 8);
    b[6] = s.red;
    b[7] = s.green;
    b[8] = s.blue;
}

MouseConfigRecord encodeMouseRecord(const MouseConfigRecord& last, const MouseWorkingState& state,
                                    std::span<const int> effectCodes, uint8_t firstByte) {
    MouseConfigRecord r = last;
    const MouseSettings& set = state.settings;
    r[kProfileSlot] = firstByte;
    r[kEffect] = effectCodeFor(state.light.effectIndex, effectCodes);
    r[kBrightness] = state.light.brightness;
    // The record keeps speed reversed: working speed 1 is sent as 3, and decoding applies the same
    // 4 - x to restore it.
    r[kSpeed] = static_cast<uint8_t>(4 - state.light.speed);
    r[kDirection] = state.light.direction;
    r[kMultiColor] = state.light.multiColor;
    r[kRed] = state.light.red;
    r[kRed + 1] = state.light.green;
    r[kRed + 2] = state.light.blue;
    r[kReservedZero] = 0;
    r[kPollingRate] = low(set.get(MouseSetting::pollingRate));
    r[kActiveStage] = static_cast<uint8_t>(state.activeStage);
    r[kLiftOffHeight] = low(set.get(MouseSetting::liftOffHeight));
    // At most kMouseStageCount stages are written; with fewer in the state, the later stage bytes
    // keep their last values.
    const size_t stageCount = std::min<size_t>(state.stages.size(), kMouseStageCount);
    for (size_t i = 0; i < stageCount; ++i)
        stageToBytes(state.stages[i], std::span<uint8_t, 9>(r.data() + kStages + kStageSize * i, 9));
    r[kSleepTimeLow] = low(set.get(MouseSetting::sleepTimeLow));
    r[kSleepTimeHigh] = low(set.get(MouseSetting::sleepTimeHigh));
    const int seconds = dormancySecondsForIndex(set.get(MouseSetting::dormancy));
    // Dormancy is written only for a known option: index 2 writes 240 as 0xF0 0x00.
    if (seconds > 0) {
        r[kDormancy] = static_cast<uint8_t>(seconds & 0xFF);
        r[kDormancy + 1] = static_cast<uint8_t>(seconds >> 8);
    }
    const int keyDelay = keyDelayCodeForIndex(set.get(MouseSetting::keyDelay));
    if (keyDelay >= 0)
        r[kKeyDelay] = static_cast<uint8_t>(keyDelay);
    r[kMotionSync] = low(set.get(MouseSetting::motionSync));
    r[kLinearCalibration] = low(set.get(MouseSetting::linearCalibration));
    r[kRippleControl] = low(set.get(MouseSetting::rippleControl));
    return r;
}

bool mouseRecordMaySend(const MouseConfigRecord& record) {
    // Reports false only when both sleep-time bytes are zero.
    return record[kSleepTimeLow] != 0 || record[kSleepTimeHigh] != 0;
}

MouseConfigRecord decodeMouseRecord(const MouseConfigRecord& read, uint8_t profileSlot,
                                    std::span<const int> effectCodes, MouseWorkingState& state) {
    MouseConfigRecord r = read;
    // The returned copy holds the caller's slot and the effect as a catalogue index, not the code
    // that was read.
    r[kProfileSlot] = profileSlot;
    r[kEffect] = effectIndexFor(r[kEffect], effectCodes);
    r[kReservedZero] = 0;

    state.deviceProfileSlot = profileSlot;
    // The direction is not stored by the mouse: the working one stays.
    state.light.effectIndex = r[kEffect];
    state.light.brightness = r[kBrightness];
    state.light.speed = static_cast<uint8_t>(4 - r[kSpeed]);
    state.light.multiColor = r[kMultiColor];
    state.light.red = r[kRed];
    state.light.green = r[kRed + 1];
    state.light.blue = r[kRed + 2];

    MouseSettings& set = state.settings;
    set.set(MouseSetting::pollingRate, r[kPollingRate]);
    set.set(MouseSetting::liftOffHeight, r[kLiftOffHeight]);
    set.set(MouseSetting::motionSync, r[kMotionSync]);
    set.set(MouseSetting::linearCalibration, r[kLinearCalibration]);
    set.set(MouseSetting::sleepTimeLow, r[kSleepTimeLow]);
    set.set(MouseSetting::sleepTimeHigh, r[kSleepTimeHigh]);
    set.set(MouseSetting::rippleControl, r[kRippleControl]);
    // Only the low dormancy byte is matched; an unknown one keeps the working option.
    const int dormancy = dormancyIndexForByte(r[kDormancy]);
    if (dormancy >= 0)
        set.set(MouseSetting::dormancy, static_cast<uint16_t>(dormancy));
    set.set(MouseSetting::keyDelay, static_cast<uint16_t>(keyDelayIndexForCode(r[kKeyDelay])));

    state.activeStage = r[kActiveStage];
    // All kMouseStageCount stages are rebuilt from the record, replacing whatever the state held.
    state.stages.clear();
    for (size_t i = 0; i < kMouseStageCount; ++i)
        state.stages.push_back(
            stageFromBytes(std::span<const uint8_t, 9>(r.data() + kStages + kStageSize * i, 9)));
    return r;
}

}  // namespace vizor
