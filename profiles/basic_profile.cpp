#include "profiles/basic_profile.h"

#include <algorithm>
#include <utility>

#include "profiles/folder_lock.h"
#include "profiles/json_access.h"
#include "profiles/json_merge.h"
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
    return folderOfPath(path);
}

bool damaged(FileProblem problem) {
    return problem != FileProblem::none && problem != FileProblem::missing;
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
    FolderLock lock(folderOf(path));
    FileRead read = readRegularFile(path, FileAccess::ownFolder, kMaxJsonFileBytes);
    JsonRead parsed = read.ok() ? JsonFileStore::parseJsonDocument(read.text) : JsonRead{{}, read.problem, read.error};
    if (parsed.ok() && !parsed.value.isObject()) parsed.problem = FileProblem::wrongShape;
    target = deviceEntryOf(parsed.value, deviceIndex_);
    if (target.isNull() && deviceIndex_ >= 0) {
        if (parsed.ok()) parsed.problem = FileProblem::wrongShape;
        // Without the lock another program may be writing: nothing is moved or rewritten then.
        target = lock.held() ? repairDocument(path, read.text, parsed.value, parsed.problem)
                             : deviceEntryOf(files_.readJsonFile(defaultProfilePath_), deviceIndex_);
    }
    return target;
}

Json::Value CBasicProfiledata::repairDocument(const std::string& path, const std::string& damagedText,
                                              Json::Value document, FileProblem problem) {
    Json::Value defaults = files_.readJsonFile(defaultProfilePath_);
    Json::Value entry = deviceEntryOf(defaults, deviceIndex_);
    // Rewrite only when there is something to repair with: a damaged file is not replaced
    // by one that is no better.
    if (entry.isNull() || path.empty()) return entry;
    std::string aside;
    if (damaged(problem)) {
        aside = keepAside(path);
        // Kept nowhere, the damaged bytes are not replaced either.
        if (aside.empty()) return entry;
    }
    if (!document.isObject()) {
        document = Json::Value(Json::objectValue);
        std::string name = salvageTextMember(damagedText, "profilename");
        std::string id = salvageTextMember(damagedText, "profileUUID");
        if (!name.empty()) document["profilename"] = name;
        document["profileUUID"] = isPlainFileName(id) ? id : JsonFileStore::fileTitle(path);
    }
    putDeviceEntry(document, deviceIndex_, entry);
    std::string error = files_.writeJsonFileReporting(path, document);
    if (!aside.empty())
        notices_.push_back("profile " + path + " was damaged (" + fileProblemText(problem) + "): kept as " + aside +
                           "; " + (error.empty() ? "rebuilt from the default profile" : "not rebuilt: " + error));
    return entry;
}

std::vector<std::string> CBasicProfiledata::takeNotices() {
    return std::exchange(notices_, {});
}

Json::Value CBasicProfiledata::loadProfile(const std::string& path) {
    loadEntryInto(path, entry_);
    savedEntry_ = path == profilePath_ ? entry_ : Json::Value();
    return entry_;
}

Json::Value CBasicProfiledata::loadSecondaryProfile(const std::string& path) {
    return loadEntryInto(path, secondaryEntry_);
}

Json::Value CBasicProfiledata::loadLightConfig(const std::string& path) {
    lightConfig_ = files_.readJsonFile(path);
    return lightConfig_;
}

bool CBasicProfiledata::save() {
    lastSaveError_ = saveEntryReporting(entry_, profilePath_, !savedEntry_.isNull());
    return lastSaveError_.empty();
}

bool CBasicProfiledata::saveEntryTo(const Json::Value& value, const std::string& path) {
    lastSaveError_ = saveEntryReporting(value, path, false);
    return lastSaveError_.empty();
}

std::string CBasicProfiledata::saveEntryReporting(const Json::Value& value, const std::string& path,
                                                  bool mergeOnly) {
    if (deviceIndex_ < 0 || path.empty()) return "no profile file";
    // An entry that lost its key list never overwrites the file.
    if (!json::member(value, "KeyList").isArray()) return "the profile's \"KeyList\" is not a list";
    FolderLock lock(folderOf(path));
    if (!lock.held()) return lock.error();
    JsonRead current = files_.readJsonDocument(path);
    Json::Value document = current.value.isObject() ? current.value : Json::Value(Json::objectValue);
    // Damaged since it was read: its bytes are kept before our entry replaces it.
    if (damaged(current.problem) || (current.ok() && !current.value.isObject())) {
        std::string aside = keepAside(path);
        if (aside.empty()) return "the profile file is damaged and could not be kept aside";
        notices_.push_back("profile " + path + " was damaged (" + fileProblemText(current.problem) + "): kept as " +
                           aside);
        document["profileUUID"] = JsonFileStore::fileTitle(path);
    }
    Json::Value entry = value;
    const Json::Value& onDisk = deviceEntryOf(document, deviceIndex_);
    if (mergeOnly && !onDisk.isNull()) {
        entry = onDisk;
        mergeChanges(savedEntry_, value, entry);
        // The merged entry must still be one we would save.
        if (!json::member(entry, "KeyList").isArray()) entry = value;
    }
    putDeviceEntry(document, deviceIndex_, entry);
    std::string error = files_.writeJsonFileReporting(path, document);
    if (error.empty() && path == profilePath_) {
        // What is on disk now, other programs' changes included, is what this object holds.
        entry_ = entry;
        savedEntry_ = entry;
    }
    return error;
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
    const Json::Value& modes = json::element(json::arrayMember(lightConfig_, "LightInfo"),
                                                 lightModeList_ >= 0 ? lightModeList_ : deviceIndex_);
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
