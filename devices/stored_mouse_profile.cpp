/*
 * Backs MouseProfile with a StoredProfileFiles for the "mouse" folder and a CMouseProfiledata
 * rebuilt on every load or reset. It translates the document's record types (DpiStage,
 * MouseSystemStages, LightInfo) to and from the interface's types. Reads go through the document
 * each time. Writes that cover only part of a record first read the stored record, so its other
 * fields keep their values. Notices of replaced documents are held until takeNotices hands them
 * out.
 */
#include "devices/stored_mouse_profile.h"

#include <array>

#include "devices/device_tables.h"
#include "profiles/data_paths.h"

namespace vizor {
namespace {

constexpr const char* kMouseFolder = "mouse";

// The system record's fields in the order of the working settings.
constexpr std::array<uint16_t MouseSystemStages::*, kMouseSettingCount> kSystemFields{
    &MouseSystemStages::doubleClickTime, &MouseSystemStages::mouseSpeed,     &MouseSystemStages::pointerPrecision,
    &MouseSystemStages::scrollPage,      &MouseSystemStages::wheelLines,     &MouseSystemStages::reportRate,
    &MouseSystemStages::dormancyTime,    &MouseSystemStages::spare,          &MouseSystemStages::antiShake,
    &MouseSystemStages::silentAltitude,  &MouseSystemStages::sensorLift,     &MouseSystemStages::motionSync,
    &MouseSystemStages::linearCalibration, &MouseSystemStages::keyDelay,     &MouseSystemStages::sleepTime,
    &MouseSystemStages::sleepTimeHigh,   &MouseSystemStages::rippleControl,
};

// Both structures are filled by aggregate initialisation, so each field lands by position, not by
// name.
MouseDpiStage fromProfile(const DpiStage& s) {
    return MouseDpiStage{s.active, s.xy, s.dpiX, s.dpiY, s.colorR, s.colorG, s.colorB};
}

// This is the exact inverse of fromProfile, with the same field order.
DpiStage toProfile(const MouseDpiStage& s) {
    return DpiStage{s.enabled, s.separateXY, s.dpiX, s.dpiY, s.red, s.green, s.blue};
}

}  // namespace

StoredMouseProfile::StoredMouseProfile()
    : StoredMouseProfile(userProfileFolder(kMouseFolder), defaultDataFolder()) {}

// defaultDataFolder_ is declared before files_, so files_ receives the already moved-into member.
StoredMouseProfile::StoredMouseProfile(std::string profileFolder, std::string defaultDataFolder)
    : defaultDataFolder_(std::move(defaultDataFolder)),
      files_(profileFolder, defaultDataFolder_, kMouseFolder, static_cast<int>(DeviceKind::mouseWired),
             CatalogueType::mouse),
      profile_(std::make_unique<CMouseProfiledata>()) {
    openSelected();
}

void StoredMouseProfile::openSelected() {
    // Notices of the object about to be replaced are moved out first, so they are not lost with
    // it.
    if (profile_)
        for (std::string& notice : profile_->takeNotices())
            notices_.push_back(std::move(notice));
    profile_ = std::make_unique<CMouseProfiledata>();
    files_.open(*profile_);
    // These reads run once after loading, and their results are discarded.
    profile_->readDpiStages();
    profile_->readMouseSystem();
    profile_->readLightInfo();
}

bool StoredMouseProfile::load(const std::string& profileName) {
    files_.select(profileName);
    openSelected();
    // Success means the reopened document has an entry. An unknown name just reloads the current
    // profile.
    return !profile_->entry().isNull();
}

bool StoredMouseProfile::resetToDefault() {
    const bool ok = files_.reset();
    openSelected();
    // The profile is reopened even after a failed reset, and the reset's result is returned.
    return ok;
}

bool StoredMouseProfile::save() { return profile_->save(); }

std::vector<std::string> StoredMouseProfile::takeNotices() {
    // Notices come in a fixed order: the store's first, then those of replaced documents, then the
    // current document's.
    std::vector<std::string> notices = files_.store().takeNotices();
    for (std::string& notice : notices_)
        notices.push_back(std::move(notice));
    // The list is cleared so that each held notice is handed out only once.
    notices_.clear();
    for (std::string& notice : profile_->takeNotices())
        notices.push_back(std::move(notice));
    return notices;
}

std::vector<MouseDpiStage> StoredMouseProfile::dpiStages() const {
    std::vector<MouseDpiStage> out;
    for (const DpiStage& s : profile_->readDpiStages())
        out.push_back(fromProfile(s));
    return out;
}

int StoredMouseProfile::activeStage() const { return profile_->activeDpiStage(); }

MouseSettings StoredMouseProfile::settings() const {
    const MouseSystemStages record = profile_->readMouseSystem();
    MouseSettings out;
    // Each field is copied through its pointer to member, in the order set by kSystemFields.
    for (size_t i = 0; i < kSystemFields.size(); ++i)
        out.values[i] = record.*kSystemFields[i];
    return out;
}

MouseLight StoredMouseProfile::light() const {
    const LightInfo info = profile_->readLightInfo();
    return MouseLight{info.selectItem, info.light, info.speed, info.fx, info.multiColor, info.red, info.green, info.blue};
}

void StoredMouseProfile::storeDpiStages(const std::vector<MouseDpiStage>& stages) {
    std::vector<DpiStage> out;
    for (const MouseDpiStage& s : stages)
        out.push_back(toProfile(s));
    profile_->writeDpiStages(out);
}

void StoredMouseProfile::storeActiveStage(int stage) { profile_->writeActiveDpiStage(stage); }

void StoredMouseProfile::storeSettings(const MouseSettings& settings) {
    // Reading the stored record first keeps any field not named in kSystemFields unchanged.
    MouseSystemStages record = profile_->readMouseSystem();
    for (size_t i = 0; i < kSystemFields.size(); ++i)
        record.*kSystemFields[i] = settings.values[i];
    profile_->writeMouseSystem(record);
}

void StoredMouseProfile::storeLight(const MouseLight& light) {
    // Reading first keeps every LightInfo field besides the eight set below at its stored value.
    LightInfo info = profile_->readLightInfo();
    info.selectItem = light.effectIndex;
    info.light = light.brightness;
    info.speed = light.speed;
    info.fx = light.direction;
    info.multiColor = light.multiColor;
    info.red = light.red;
    info.green = light.green;
    info.blue = light.blue;
    profile_->writeLightInfo(info);
}

std::vector<KeyAssignment> StoredMouseProfile::keyList() const { return profile_->readKeyList(); }

void StoredMouseProfile::storeKeyList(const std::vector<KeyAssignment>& keys) { profile_->writeKeyList(keys); }

void StoredMouseProfile::storeDeviceKeys(std::span<const uint8_t> keyTable, const std::vector<int>& keySlotMap) {
    // The table is passed as the span's pointer and length, so an empty span passes length 0.
    profile_->setKeyTable(keyTable.data(), keyTable.size());
    std::map<int, int> remap;
    // Each button index b maps to keySlotMap[b]; for example, {3, 0} gives 0→3 and 1→0.
    for (size_t b = 0; b < keySlotMap.size(); ++b)
        remap[static_cast<int>(b)] = keySlotMap[b];
    profile_->setKeyRemap(remap);
}

}  // namespace vizor
