/*
 * Maps the headset's settings record and equaliser curves onto the device entry held by the base
 * profile object. Every read and write goes through entry() or mutableEntry(), so changes stay in
 * memory until the base class saves them. Preset numbers and custom slots are first turned into
 * row indices, and a row of -1 makes the call do nothing. Reading a band row that is missing also
 * writes a zeroed row into the entry.
 */
#include "profiles/headset_profile.h"

#include "profiles/json_access.h"
#include "profiles/profile_fields.h"

namespace vizor {
namespace {

// Row of "EQHzValueInfo" for a preset, or -1 for the custom preset.
int presetRow(int preset) {
    if (preset == kCustomEqPreset) return -1;
    // Preset 5 uses row 5, while preset 0, a negative preset or 14 falls back to row 1.
    if (preset < 1 || preset > kCustomEqPreset) return 1;
    return preset;
}

int customRow(int slot) {
    // Slot 256 or -1 gives -1, which limits how far writableElement can grow the custom array.
    return slot >= 0 && slot < kMaxCustomEqSlots ? slot : -1;
}

std::vector<int> readBandRow(Json::Value& entry, const char* section, int row) {
    if (row < 0) return {};
    const Json::Value& rows = json::arrayMember(entry, section);
    const Json::Value& bands = json::element(rows, row);
    std::vector<int> values(kEqBandCount, 0);
    if (!bands.isArray()) {
        // A missing row is created with zero bands, which the next save writes.
        Json::Value& target = json::writableElement(json::writableArray(entry, section), static_cast<Json::ArrayIndex>(row));
        target = Json::Value(Json::arrayValue);
        for (int b = 0; b < kEqBandCount; ++b) target[b]["value"] = 0;
        return values;
    }
    for (int b = 0; b < kEqBandCount; ++b)
        values[static_cast<std::size_t>(b)] = json::narrow<int>(json::toInteger(json::member(json::element(bands, b), "value")));
    return values;
}

void writeBandRow(Json::Value& entry, const char* section, int row, const std::vector<int>& values) {
    if (row < 0) return;
    Json::Value& bands = json::writableElement(json::writableArray(entry, section), static_cast<Json::ArrayIndex>(row));
    if (!bands.isArray()) bands = Json::Value(Json::arrayValue);
    // At most ten values are written, and a shorter list leaves the later bands as they were.
    for (std::size_t b = 0; b < values.size() && b < static_cast<std::size_t>(kEqBandCount); ++b) {
        Json::Value& band = bands[static_cast<Json::ArrayIndex>(b)];
        // Only a band that is not an object is replaced, so other members of existing band objects
        // are kept.
        if (!band.isObject()) band = Json::Value(Json::objectValue);
        band["value"] = values[b];
    }
}

}  // namespace

HeadsetSystemSetStages CDu6533Profiledata::readHeadsetSystem() {
    headsetSystem_ = {};
    // Starts from a zeroed record so that a field missing from the file cannot keep its value from
    // an earlier read.
    readFields(kHeadsetSystemFields, json::objectMember(entry(), "SystemSetStages"), headsetSystem_);
    return headsetSystem_;
}

void CDu6533Profiledata::writeHeadsetSystem(const HeadsetSystemSetStages& record) {
    headsetSystem_ = record;
    writeFields(kHeadsetSystemFields, record, json::writableObject(mutableEntry(), "SystemSetStages"));
}

std::vector<int> CDu6533Profiledata::readEqBands(int preset) {
    return readBandRow(mutableEntry(), "EQHzValueInfo", presetRow(preset));
}

void CDu6533Profiledata::writeEqBands(int preset, const std::vector<int>& bands) {
    writeBandRow(mutableEntry(), "EQHzValueInfo", presetRow(preset), bands);
}

std::vector<int> CDu6533Profiledata::readCustomEqBands(int slot) {
    return readBandRow(mutableEntry(), "CustomEQHzValueInfo", customRow(slot));
}

void CDu6533Profiledata::writeCustomEqBands(int slot, const std::vector<int>& bands) {
    writeBandRow(mutableEntry(), "CustomEQHzValueInfo", customRow(slot), bands);
}

std::vector<std::string> CDu6533Profiledata::readCustomEqNames() {
    std::vector<std::string> names;
    const Json::Value& list = json::arrayMember(entry(), "CustomEQNameInfo");
    // An item that is not an object, or has no string "Name", gives an empty string, so there is
    // one name for each array element.
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) names.push_back(json::toText(json::member(list[i], "Name")));
    return names;
}

void CDu6533Profiledata::writeCustomEqNames(const std::vector<std::string>& names) {
    Json::Value list(Json::arrayValue);
    for (const auto& name : names) {
        Json::Value item(Json::objectValue);
        item["Name"] = name;
        list.append(item);
    }
    Json::Value& entryValue = mutableEntry();
    if (!entryValue.isObject()) entryValue = Json::Value(Json::objectValue);
    // Replaces the whole list, so names left out of the vector disappear from the entry.
    entryValue["CustomEQNameInfo"] = list;
}

}  // namespace vizor
