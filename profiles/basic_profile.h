#pragma once
// The profile object of a device panel: the active profile's device entry in memory, read into
// fixed records section by section and written back into the document on disk.
// Not locked: its panel uses it from one thread at a time.

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <json/value.h>

#include "profiles/json_file_store.h"
#include "profiles/key_record.h"
#include "profiles/profile_records.h"

namespace vizor {

inline constexpr std::size_t kKeyTableBytes = 512;

class CBasicProfiledata {
public:
    CBasicProfiledata() = default;
    virtual ~CBasicProfiledata() = default;
    CBasicProfiledata(const CBasicProfiledata&) = delete;
    CBasicProfiledata& operator=(const CBasicProfiledata&) = delete;

    // Paths and identity (no file I/O). Empty paths are ignored.
    void setProfilePath(const std::string& path);
    const std::string& profilePath() const { return profilePath_; }
    void setDefaultProfilePath(const std::string& path);
    const std::string& defaultProfilePath() const { return defaultProfilePath_; }
    void setLightConfigPath(const std::string& path) { lightConfigPath_ = path; }
    const std::string& lightConfigPath() const { return lightConfigPath_; }
    void setDeviceIndex(int index) { deviceIndex_ = index; }
    int deviceIndex() const { return deviceIndex_; }
    void setBuiltinEffectCount(int count) { builtinEffectCount_ = count; }
    // Which list of the light configuration's "LightInfo" holds this device's user modes
    // (-1: the device index's). The names shown come from the device type's list, so its
    // effects must too.
    void setLightModeList(int list) { lightModeList_ = list; }
    int builtinEffectCount() const { return builtinEffectCount_; }
    std::map<int, int> setKeyRemap(const std::map<int, int>& remap);
    // Copies up to 512 bytes; the rest of the table is zero.
    void setKeyTable(const uint8_t* bytes, std::size_t length);

    // Documents.
    // Reads the file and takes its device entry; a missing entry is repaired from the default
    // document and the file rewritten. Returns a copy of the entry (null when unrepairable).
    Json::Value loadProfile(const std::string& path);
    Json::Value loadSecondaryProfile(const std::string& path);
    Json::Value loadLightConfig(const std::string& path);
    const Json::Value& entry() const { return entry_; }
    const Json::Value& secondaryEntry() const { return secondaryEntry_; }

    // Under the folder's lock, re-reads the document and puts into it only what this object
    // changed since it read or last saved the entry, so another program's changes to other
    // members stay. False (with lastSaveError()) when nothing was written.
    virtual bool save();
    // Read-modify-write of the device entry in the file, under the folder's lock; an entry
    // without "KeyList" is never written. False when nothing was written.
    virtual bool saveEntryTo(const Json::Value& value, const std::string& path);
    // Why the last save wrote nothing (empty after a save that worked).
    const std::string& lastSaveError() const { return lastSaveError_; }
    // What the user must be told about the files (a damaged document kept aside and rebuilt),
    // each once.
    std::vector<std::string> takeNotices();
    virtual bool saveSecondaryTo(const std::string& path);
    virtual bool writeDocument(const Json::Value& value, const std::string& path);

    // Sections of every kind.
    LightInfo readLightInfo();
    void writeLightInfo(const LightInfo& info);
    AudioLightInfo readAudioLightInfo();
    void writeAudioLightInfo(const AudioLightInfo& info);
    std::vector<LightListEntry> readLightList();
    std::vector<LightEffectStep> readCustomLightEffect();
    std::vector<KeyAssignment> readKeyList();
    void writeKeyList(const std::vector<KeyAssignment>& list);
    std::vector<KeyAssignment> readKeyListRemapped();
    std::vector<KeyAssignment> readSecondaryKeyList();
    void writeSecondaryKeyList(const std::vector<KeyAssignment>& list);

    const LightInfo& lightInfo() const { return lightInfo_; }
    const AudioLightInfo& audioLightInfo() const { return audioLightInfo_; }
    const std::vector<KeyAssignment>& keyList() const { return keyList_; }

protected:
    Json::Value& mutableEntry() { return entry_; }

    JsonFileStore files_;

private:
    Json::Value loadEntryInto(const std::string& path, Json::Value& target);
    // The default entry written in place of a damaged or missing document, keeping what can
    // still be read of it; the damaged bytes are kept aside first.
    Json::Value repairDocument(const std::string& path, const std::string& damagedText, Json::Value document,
                               FileProblem problem);
    std::string saveEntryReporting(const Json::Value& value, const std::string& path, bool mergeOnly);

    std::string profilePath_;
    std::string defaultProfilePath_;
    int builtinEffectCount_ = 0;
    int lightModeList_ = -1;
    LightInfo lightInfo_{};
    LightInfo emptyLightInfo_{};
    AudioLightInfo audioLightInfo_{};
    std::vector<LightListEntry> lightList_;
    Json::Value entry_;
    Json::Value savedEntry_;  // the entry as last read from or written to profilePath_
    std::string lastSaveError_;
    std::vector<std::string> notices_;
    Json::Value secondaryEntry_;
    std::string lightConfigPath_;
    std::vector<LightEffectStep> lightEffect_;
    Json::Value lightConfig_;
    std::vector<KeyAssignment> keyList_;
    std::vector<KeyAssignment> secondaryKeyList_;
    std::vector<KeyAssignment> remappedKeyList_;
    std::map<int, int> keyRemap_;
    std::array<uint8_t, kKeyTableBytes> keyTable_{};
    int deviceIndex_ = 0;
};

}  // namespace vizor
