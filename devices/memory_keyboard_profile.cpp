/*
 * Keeps a keyboard profile in memory: the working content, a copy of it taken on each save with a
 * save counter, and fixed defaults built from the factory key codes.
 */
#include "devices/keyboard_profile.h"

namespace vizor {
namespace {

constexpr int kKeyboardEffects = 31;

}  // namespace

MemoryKeyboardProfile::Content MemoryKeyboardProfile::defaults() {
    Content c;
    c.light.selectItem = 1;
    c.light.light = 4;
    c.light.speed = 2;
    c.light.fx = 1;
    c.light.multiColor = 1;
    c.light.red = 255;
    c.settings = KeyboardSystemStages{5, 1, 0, 3, 0, 0};
    c.audio = AudioLightInfo{0, 0, 0, 0, 255, 255, 255, 1, 0};
    const auto codes = keys::keyboardFactoryCodes();
    for (size_t i = 0; i < codes.size(); ++i) {
        // Each factory code becomes one key whose two records are the same, numbered by its
        // position in the list.
        const KeyRecord record = fromProfileValue(codes[i], static_cast<uint16_t>(i));
        c.keys.push_back({record, record});
    }
    return c;
}

EffectCatalogue MemoryKeyboardProfile::defaultCatalogue() {
    // Codes 0-30 map one to one onto catalogue positions, with empty names and every flag set.
    EffectCatalogue catalogue;
    std::vector<int> codes;
    for (int i = 0; i < kKeyboardEffects; ++i)
        codes.push_back(i);
    catalogue.setEntries(std::vector<std::string>(codes.size()), std::vector<bool>(codes.size(), true), codes);
    return catalogue;
}

MemoryKeyboardProfile::MemoryKeyboardProfile(EffectCatalogue catalogue)
    : content_(defaults()), saved_(content_), catalogue_(std::move(catalogue)) {}

bool MemoryKeyboardProfile::resetToDefault() {
    content_ = defaults();
    return save();
}

bool MemoryKeyboardProfile::save() {
    saved_ = content_;
    ++saveCount_;
    return true;
}

std::vector<LedColor> MemoryKeyboardProfile::customColours(int group, int ledCount) {
    // Always returns ledCount entries (none for a negative count): stored colours fill the front,
    // missing ones stay default and extra stored ones are dropped.
    std::vector<LedColor> colours(static_cast<size_t>(std::max(ledCount, 0)));
    const auto it = content_.groups.find(group);
    if (it != content_.groups.end())
        for (size_t i = 0; i < colours.size() && i < it->second.size(); ++i)
            colours[i] = it->second[i];
    return colours;
}

void MemoryKeyboardProfile::storeCustomColours(const std::vector<LedColor>& colours, int group) {
    content_.groups[group] = colours;
}

}  // namespace vizor
