/*
 * Describes each profile record as constexpr tables of Field entries, where each entry pairs a
 * JSON key with a pointer to a record member. readFields and writeFields walk one table to move
 * every listed member between a JSON section and the record. A table holds a single member type,
 * so records with members of two widths, such as DpiStage and LightEffectStep, get one table per
 * width. A field may name its own section of the device entry, and such fields need the entry
 * passed to both walkers. Keys are matched exactly as spelled, so each string must stay as the
 * files write it.
 */
#pragma once
// Which JSON member fills which record field: the tables of the profile format, as data, and
// the one reader and writer that walk them.

#include <array>
#include <cstddef>

#include <json/value.h>

#include "profiles/json_access.h"
#include "profiles/profile_records.h"

namespace vizor {

// A boolean field is read through json::toBool as 0 or 1; an integer field is read through
// json::toInteger and json::narrow to the member type.
enum class FieldKind { integer, boolean };

template <class Record, class T>
struct Field {
    const char* key;
    // Pointer to member: record.*member reaches this field in any record of type Record.
    T Record::*member;
    FieldKind kind = FieldKind::integer;
    const char* section = nullptr;  // another section of the device entry than the record's own
};

template <class Record, class T, std::size_t N>
using FieldTable = std::array<Field<Record, T>, N>;

// Only MultiColor is read as a boolean here; every other member keeps its integer value.
inline constexpr FieldTable<LightInfo, uint8_t, 11> kLightInfoFields{{
    {"SelectItem", &LightInfo::selectItem},
    {"Light", &LightInfo::light},
    {"Speed", &LightInfo::speed},
    {"Fx", &LightInfo::fx},
    {"MultiColor", &LightInfo::multiColor, FieldKind::boolean},
    {"Red", &LightInfo::red},
    {"Green", &LightInfo::green},
    {"Blue", &LightInfo::blue},
    {"ZZCCLedMode", &LightInfo::zzccLedMode},
    {"CustomGroup", &LightInfo::customGroup},
    {"OldLedmode", &LightInfo::oldLedMode},
}};

inline constexpr FieldTable<AudioLightInfo, uint8_t, 9> kAudioLightInfoFields{{
    {"AudioMode", &AudioLightInfo::audioMode},
    {"BkColorR", &AudioLightInfo::bkColorR},
    {"BkColorG", &AudioLightInfo::bkColorG},
    {"BkColorB", &AudioLightInfo::bkColorB},
    {"FgColorR", &AudioLightInfo::fgColorR},
    {"FgColorG", &AudioLightInfo::fgColorG},
    {"FgColorB", &AudioLightInfo::fgColorB},
    {"7ColorFlags", &AudioLightInfo::sevenColorFlags, FieldKind::boolean},
    {"ColorTypeFlags", &AudioLightInfo::colorTypeFlags, FieldKind::boolean},
}};

inline constexpr FieldTable<LightListEntry, uint8_t, 8> kLightListFields{{
    {"LEDREGMode", &LightListEntry::mode},
    {"LEDBrightness", &LightListEntry::brightness},
    {"LEDSpeed", &LightListEntry::speed},
    {"LEDDirection", &LightListEntry::direction, FieldKind::boolean},
    {"LEDMultiColor", &LightListEntry::multiColor, FieldKind::boolean},
    {"red", &LightListEntry::red},
    {"green", &LightListEntry::green},
    {"blue", &LightListEntry::blue},
}};

// Unlike in kLightListFields, LEDDirection and LEDMultiColor are plain integers here, so values
// above 1 survive a read.
inline constexpr FieldTable<LightEffectStep, uint8_t, 8> kLightEffectByteFields{{
    {"LEDREGMode", &LightEffectStep::mode},
    {"LEDBrightness", &LightEffectStep::brightness},
    {"LEDSpeed", &LightEffectStep::speed},
    {"LEDDirection", &LightEffectStep::direction},
    {"LEDMultiColor", &LightEffectStep::multiColor},
    {"red", &LightEffectStep::red},
    {"green", &LightEffectStep::green},
    {"blue", &LightEffectStep::blue},
}};

// These two are 32-bit signed, unlike the byte members of the same step.
inline constexpr FieldTable<LightEffectStep, int32_t, 2> kLightEffectTimeFields{{
    {"Time", &LightEffectStep::time},
    {"Cyle", &LightEffectStep::cycle},
}};

inline constexpr FieldTable<DpiStage, uint8_t, 5> kDpiStageByteFields{{
    {"StageActive", &DpiStage::active},
    {"StageXY", &DpiStage::xy},
    {"StageColorR", &DpiStage::colorR},
    {"StageColorG", &DpiStage::colorG},
    {"StageColorB", &DpiStage::colorB},
}};

// DPI values are 16-bit words, so on read they go through narrow to uint16_t.
inline constexpr FieldTable<DpiStage, uint16_t, 2> kDpiStageWordFields{{
    {"StageDPIX", &DpiStage::dpiX},
    {"StageDPIY", &DpiStage::dpiY},
}};

// The spare field (7) has no member and is never stored.
inline constexpr FieldTable<MouseSystemStages, uint16_t, 16> kMouseSystemFields{{
    {"DoubleClickTime", &MouseSystemStages::doubleClickTime},
    {"MouseSpeed", &MouseSystemStages::mouseSpeed},
    {"PointerPrecision", &MouseSystemStages::pointerPrecision},
    {"ScorllPage", &MouseSystemStages::scrollPage},
    {"WheelScorlllinse", &MouseSystemStages::wheelLines},
    {"StageActive", &MouseSystemStages::reportRate, FieldKind::integer, "ReportStages"},
    {"DormancyTime", &MouseSystemStages::dormancyTime},
    {"AntiShake", &MouseSystemStages::antiShake},
    {"SilentAltitudeItem", &MouseSystemStages::silentAltitude},
    {"SensorLif", &MouseSystemStages::sensorLift, FieldKind::boolean},
    {"MotionSync", &MouseSystemStages::motionSync, FieldKind::boolean},
    {"LinearCalibration", &MouseSystemStages::linearCalibration, FieldKind::boolean},
    {"KeyDelay", &MouseSystemStages::keyDelay},
    {"sleeptime", &MouseSystemStages::sleepTime},
    {"sleeptimeH", &MouseSystemStages::sleepTimeHigh},
    {"RippleControl", &MouseSystemStages::rippleControl, FieldKind::boolean},
}};

// All six keyboard settings are plain integers taken from the record's own section.
inline constexpr FieldTable<KeyboardSystemStages, uint16_t, 6> kKeyboardSystemFields{{
    {"Repeat", &KeyboardSystemStages::repeat},
    {"RepeatDelay", &KeyboardSystemStages::repeatDelay},
    {"Key6Flag", &KeyboardSystemStages::key6Flag},
    {"PollingRate", &KeyboardSystemStages::pollingRate},
    {"WFlag", &KeyboardSystemStages::wFlag},
    {"WinFlag", &KeyboardSystemStages::winFlag},
}};

inline constexpr FieldTable<HeadsetSystemSetStages, int32_t, 8> kHeadsetSystemFields{{
    {"MagicEnable", &HeadsetSystemSetStages::magicEnable},
    {"MagicType", &HeadsetSystemSetStages::magicType},
    {"EqType", &HeadsetSystemSetStages::eqType},
    {"CustomEqSeletIndex", &HeadsetSystemSetStages::customEqSelectIndex},
    {"MicInSelect", &HeadsetSystemSetStages::micInSelect},
    {"MicInValue", &HeadsetSystemSetStages::micInValue},
    {"MicMoniterSelect", &HeadsetSystemSetStages::micMonitorSelect},
    {"MicMoniterValue", &HeadsetSystemSetStages::micMonitorValue},
}};

// Fills the record from section (fields with their own section are taken from entry);
// a missing or mistyped member reads as 0.
template <class Record, class T, std::size_t N>
void readFields(const FieldTable<Record, T, N>& table, const Json::Value& section, Record& record,
                const Json::Value& entry = Json::Value()) {
    // The default entry is a null value that lives for the whole call, so a table with sectioned
    // fields read without an entry looks those fields up in that null.
    for (const auto& field : table) {
        const Json::Value& source = field.section ? json::objectMember(entry, field.section) : section;
        const Json::Value& value = json::member(source, field.key);
        // Example: a boolean field whose member toBool takes as true stores 1, while an integer
        // field stores narrow's result for the member type.
        record.*field.member = field.kind == FieldKind::boolean
                                   ? static_cast<T>(json::toBool(value) ? 1 : 0)
                                   : json::narrow<T>(json::toInteger(value));
    }
}

// Puts every field into section (fields with their own section into that section of entry).
template <class Record, class T, std::size_t N>
void writeFields(const FieldTable<Record, T, N>& table, const Record& record, Json::Value& section,
                 Json::Value* entry = nullptr) {
    for (const auto& field : table) {
        // Without an entry, a sectioned field goes into section under its own key.
        Json::Value& target = field.section && entry ? json::writableObject(*entry, field.section) : section;
        // Every kind, boolean included, is written as a JSON integer of the stored value, never as
        // true or false.
        target[field.key] = Json::Value(static_cast<Json::Int64>(record.*field.member));
    }
}

}  // namespace vizor
