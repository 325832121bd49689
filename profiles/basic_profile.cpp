#include "profiles/basic_profile.h"

#include <algorithm>

#include "profiles/json_access.h"
#include "profiles/profile_document.h"
#include "profiles/profile_fields.h"

namespace vizor {
namespace {

std::vector<KeyAssignment> keyListOf(const Json::Value& entry) {
    std::vector<KeyAssignment> list;
    const Json::Value& keys = json::arrayMember(entry, "KeyList");
    list.reserve(keys.size());
    for (Json::ArrayIndex i = 0; i < keys.size(); ++i) {
        auto index = static_cast<uint16_t>(i);
        list.push_back({fromProfileValue(json::toInteger(json::member(keys[i], "Assignment")), index),
                        fromProfileValue(json::toInteger(json::member(keys[i], "DefaultAssignment")), index)});
    }
    return list;
}

// Only "Assignment" of the listed positions; "DefaultAssignment" and later elements stay.
void putKeyList(Json::Value& entry, const std::vector<KeyAssignment>& list) {
    Json::Value& keys = json::writableArray(entry, "KeyList");
    for (std::size_t i = 0; i < list.size(); ++i) {
        Json::Value& key = keys[static_cast<Json::ArrayIndex>(i)];
        if (!key.isObject()) key = Json::Value(Json::objectValue);
        key["Assignment"] = Json::Value(static_cast<Json::UInt>(toProfileValue(list[i].current)));
    }
}

std::string folderOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

void CBasicProfiledata::setProfilePath(const std::string& path) {
    if (!path.empty()) profilePath_ = path;
}

void CBasicProfiledata::setDefaultProfilePath(const std::string& path) {
    if (!path.empty()) defaultProfilePath_ = path;
}

std::map<int, int> CBasicProfiledata::setKeyRemap(const std::map<int, int>& remap) {
    keyRemap_ = remap;
    return keyRemap_;
}

void CBasicProfiledata::setKeyTable(const uint8_t* bytes, std::size_t length) {
    keyTable_.fill(0);
    if (bytes) std::copy_n(bytes, std::min(length, keyTable_.size()), keyTable_.begin());
}

Json::Value CBasicProfiledata::loadEntryInto(const std::string& path, Json::Value& target) {
    Json::Value document = files_.readJsonFile(path);
    target = deviceEntryOf(document, deviceIndex_);
    if (target.isNull() && deviceIndex_ >= 0) {
        Json::Value defaults = files_.readJsonFile(defaultProfilePath_);
        target = deviceEntryOf(defaults, deviceIndex_);
        // Rewrite only when there is something to repair with: a damaged file is not replaced
        // by one that is no better.
        if (!target.isNull() && !path.empty()) {
            putDeviceEntry(document, deviceIndex_, target);
            files_.writeJsonFile(path, document);
        }
    }
    return target;
}

Json::Value CBasicProfiledata::loadProfile(const std::string& path) {
    return loadEntryInto(path, entry_);
}

Json::Value CBasicProfiledata::loadSecondaryProfile(const std::string& path) {
    return loadEntryInto(path, secondaryEntry_);
}

Json::Value CBasicProfiledata::loadLightConfig(const std::string& path) {
    lightConfig_ = files_.readJsonFile(path);
    return lightConfig_;
}

bool CBasicProfiledata::save() {
    return saveEntryTo(Json::Value(entry_), profilePath_);
}

bool CBasicProfiledata::saveEntryTo(const Json::Value& value, const std::string& path) {
    if (deviceIndex_ < 0 || path.empty()) return false;
    // An entry that lost its key list never overwrites the file.
    if (!json::member(value, "KeyList").isArray()) return false;
    Json::Value document = files_.readJsonFile(path);
    putDeviceEntry(document, deviceIndex_, value);
    return files_.writeJsonFile(path, document);
}

bool CBasicProfiledata::saveSecondaryTo(const std::string& path) {
    return saveEntryTo(Json::Value(secondaryEntry_), path);
}

bool CBasicProfiledata::writeDocument(const Json::Value& value, const std::string& path) {
    return files_.writeJsonFile(path, value);
}

LightInfo CBasicProfiledata::readLightInfo() {
    const Json::Value& section = json::objectMember(entry_, "LightInfo");
    if (section.isNull()) return emptyLightInfo_;
    LightInfo info;
    readFields(kLightInfoFields, section, info);
    lightInfo_ = info;
    return lightInfo_;
}

void CBasicProfiledata::writeLightInfo(const LightInfo& info) {
    lightInfo_ = info;
    writeFields(kLightInfoFields, info, json::writableObject(entry_, "LightInfo"));
}

AudioLightInfo CBasicProfiledata::readAudioLightInfo() {
    audioLightInfo_ = {};
    readFields(kAudioLightInfoFields, json::objectMember(entry_, "AudioLightInfo"), audioLightInfo_);
    return audioLightInfo_;
}

void CBasicProfiledata::writeAudioLightInfo(const AudioLightInfo& info) {
    audioLightInfo_ = info;
    writeFields(kAudioLightInfoFields, info, json::writableObject(entry_, "AudioLightInfo"));
}

std::vector<LightListEntry> CBasicProfiledata::readLightList() {
    lightList_.clear();
    const Json::Value& list = json::arrayMember(entry_, "LightList");
    for (Json::ArrayIndex i = 0; i < list.size(); ++i) {
        LightListEntry zone;
        if (list[i].isObject()) {
            readFields(kLightListFields, list[i], zone);
            zone.present = 1;
        }
        lightList_.push_back(zone);
    }
    return lightList_;
}

std::vector<LightEffectStep> CBasicProfiledata::readCustomLightEffect() {
    lightEffect_.clear();
    int select = lightInfo_.selectItem;
    if (lightConfig_.isNull() || select < builtinEffectCount_) return lightEffect_;
    const Json::Value& modes = json::element(json::arrayMember(lightConfig_, "LightInfo"), deviceIndex_);
    std::string guid = json::toText(json::member(json::element(modes, select - builtinEffectCount_), "Guid"));
    // The effect file lies beside the light configuration; a name that would leave that
    // folder is not followed.
    if (!isPlainFileName(guid)) return lightEffect_;
    Json::Value effect = files_.readJsonFile(folderOf(lightConfigPath_) + guid + ".light");
    const Json::Value& steps = json::arrayMember(effect, "LEDEffectList");
    for (Json::ArrayIndex i = 0; i < steps.size(); ++i) {
        LightEffectStep step;
        readFields(kLightEffectByteFields, steps[i], step);
        readFields(kLightEffectTimeFields, steps[i], step);
        lightEffect_.push_back(step);
    }
    return lightEffect_;
}

std::vector<KeyAssignment> CBasicProfiledata::readKeyList() {
    keyList_ = keyListOf(entry_);
    return keyList_;
}

void CBasicProfiledata::writeKeyList(const std::vector<KeyAssignment>& list) {
    keyList_ = list;
    putKeyList(entry_, list);
}

std::vector<KeyAssignment> CBasicProfiledata::readKeyListRemapped() {
    std::vector<KeyAssignment> list = keyListOf(entry_);
    // Only positions the list has, and only table entries whose three bytes lie inside the
    // table; other positions keep the profile's assignment.
    for (const auto& [position, tableEntry] : keyRemap_) {
        if (position < 0 || position >= static_cast<int>(list.size())) continue;
        if (tableEntry < 0 || 3 * static_cast<std::size_t>(tableEntry) + 2 >= keyTable_.size()) continue;
        KeyRecord& current = list[static_cast<std::size_t>(position)].current;
        current.type = keyTable_[3 * tableEntry];
        current.param1 = keyTable_[3 * tableEntry + 1];
        current.param2 = keyTable_[3 * tableEntry + 2];
    }
    remappedKeyList_ = list;
    return remappedKeyList_;
}

std::vector<KeyAssignment> CBasicProfiledata::readSecondaryKeyList() {
    secondaryKeyList_ = keyListOf(secondaryEntry_);
    return secondaryKeyList_;
}

void CBasicProfiledata::writeSecondaryKeyList(const std::vector<KeyAssignment>& list) {
    secondaryKeyList_ = list;
    putKeyList(secondaryEntry_, list);
}

}  // namespace vizor
