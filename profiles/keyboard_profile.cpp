/*
 * Reads and writes the keyboard's sections of the device entry and caches the last value of each
 * in the object. System settings pass through the kKeyboardSystemFields table. Custom colours live
 * under "CustomLightMode" in "LightColorInfo", an array indexed by group whose elements are arrays
 * of colour objects.
 */
#include "profiles/keyboard_profile.h"

#include "profiles/json_access.h"
#include "profiles/profile_fields.h"

namespace vizor {
namespace {

Json::Value colorObject(const LedColor& color) {
    Json::Value value(Json::objectValue);
    value["Red"] = color.red;
    value["Green"] = color.green;
    value["Blue"] = color.blue;
    value["Alpha"] = color.alpha;
    return value;
}

// Holds the index to 0-255, so indexing LightColorInfo can grow that array by at most 256
// elements.
bool isGroupNumber(int group) {
    return group >= 0 && group <= 255;
}

LedColor colorOf(const Json::Value& value) {
    return {json::narrow<uint8_t>(json::toInteger(json::member(value, "Red"))),
            json::narrow<uint8_t>(json::toInteger(json::member(value, "Green"))),
            json::narrow<uint8_t>(json::toInteger(json::member(value, "Blue"))),
            json::narrow<uint8_t>(json::toInteger(json::member(value, "Alpha")))};
}

}  // namespace

KeyboardSystemStages CKeyboardProfiledata::readKeyboardSystem() {
    keyboardSystem_ = {};
    readFields(kKeyboardSystemFields, json::objectMember(entry(), "SystemStages"), keyboardSystem_);
    return keyboardSystem_;
}

void CKeyboardProfiledata::writeKeyboardSystem(const KeyboardSystemStages& record) {
    keyboardSystem_ = record;
    writeFields(kKeyboardSystemFields, record, json::writableObject(mutableEntry(), "SystemStages"));
}

std::vector<LedColor> CKeyboardProfiledata::readCustomLightColors(int group, int ledCount) {
    std::size_t count = ledCount > 0 ? static_cast<std::size_t>(ledCount) : 0;
    customColors_.assign(count, LedColor{});
    if (!isGroupNumber(group)) return customColors_;
    // Reading edits the entry: the section and the array are created when absent, and indexing a
    // group past the array's end fills the gap with nulls.
    Json::Value& groups = json::writableArray(json::writableObject(mutableEntry(), "CustomLightMode"), "LightColorInfo");
    Json::Value& leds = groups[static_cast<Json::ArrayIndex>(group)];
    // A group that is not an array is replaced by ledCount zero colours, and zeros are returned.
    if (!leds.isArray()) {
        leds = Json::Value(Json::arrayValue);
        for (std::size_t j = 0; j < count; ++j) leds.append(colorObject({}));
        return customColors_;
    }
    for (std::size_t j = 0; j < count; ++j) {
        Json::Value& led = leds[static_cast<Json::ArrayIndex>(j)];
        // LEDs past ledCount are left as they are. A non-object LED within the range is reset to
        // zero in the JSON and also reads as zero.
        if (led.isObject())
            customColors_[j] = colorOf(led);
        else
            led = colorObject({});
    }
    return customColors_;
}

void CKeyboardProfiledata::writeCustomLightColors(const std::vector<LedColor>& colors, int group) {
    customColors_ = colors;
    if (!isGroupNumber(group)) return;
    Json::Value& groups = json::writableArray(json::writableObject(mutableEntry(), "CustomLightMode"), "LightColorInfo");
    Json::Value& leds = json::writableElement(groups, static_cast<Json::ArrayIndex>(group));
    if (!leds.isArray()) leds = Json::Value(Json::arrayValue);
    // Colours already in the group beyond colors.size() stay in the JSON.
    for (std::size_t j = 0; j < colors.size(); ++j) leds[static_cast<Json::ArrayIndex>(j)] = colorObject(colors[j]);
}

int CKeyboardProfiledata::readCustomLightGroup() {
    customGroup_ = json::narrow<int>(
        json::toInteger(json::member(json::objectMember(entry(), "CustomLightMode"), "CustomLightModeGroupIndex")));
    return customGroup_;
}

void CKeyboardProfiledata::writeCustomLightGroup(int group) {
    customGroup_ = group;
    json::writableObject(mutableEntry(), "CustomLightMode")["CustomLightModeGroupIndex"] = group;
}

}  // namespace vizor
