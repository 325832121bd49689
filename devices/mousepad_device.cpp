/*
 * Keeps the mouse pad's light record, record_, in step with the profile, the light engine and the
 * pad. Construction falls back to an in-memory profile and loads the catalogue, whose effect codes
 * every decode and encode of the record uses. applyProfile runs from profile to the base device,
 * record and engine; readConfiguration runs from the pad back to the profile and saves it. A
 * reload notification only arms a timer on the UI thread, which later calls reloadFromDevice.
 */
#include "devices/mousepad_device.h"

#include "devices/device_list_entry.h"
#include "devices/device_log.h"
#include "devices/pad_record_write.h"

namespace vizor {
namespace {

// Any other notification usage is ignored.
constexpr uint16_t kUsageReload = 0x401;

}  // namespace

CPellwickMousePadDevice::CPellwickMousePadDevice(std::shared_ptr<HidBackend> backend, UiDispatcher& ui,
                                                 std::unique_ptr<LightProfile> profile)
    : CPellwickUSBDevice(std::move(backend), ui), profile_(std::move(profile)) {
    // A missing profile becomes an in-memory one, so profile_ is never null afterwards.
    if (!profile_)
        profile_ = std::make_unique<MemoryLightProfile>();
    loadNameCatalogues();
}

void CPellwickMousePadDevice::loadNameCatalogues() { setLightCatalogue(profile_->catalogue()); }

void CPellwickMousePadDevice::connect() {
    // A failed identity read keeps the previous deviceInfo_.
    if (connected()) {
        const FullReadResult identity = readIdentity(channel());
        if (identity.result == kOk)
            deviceInfo_ = identity.deviceInfo;
    }
    applyProfile();
    refreshUi();
    startLightThread();
}

bool CPellwickMousePadDevice::readConfiguration() {
    // Cleared before the connection check, so it is off even when nothing is read.
    setLightSync(false);
    if (!connected())
        return false;
    const ConfigReadResult read = vizor::readConfiguration(channel(), kShortConfigShape);
    // A failed or short read leaves record_ and the profile untouched.
    if (read.result != kOk || read.record.size() < kPadRecordSize)
        return false;
    record_ = decodePadRecord(read.record, lightCatalogue().codes());
    // The record read is the pad's state now: the profile follows it, as for the mouse.
    const LightInfo info = lightInfoFromPadRecord(record_, getLightInfo());
    CPellwickUSBDevice::setLightInfo(info.bytes());
    profile_->storeLightInfo(info);
    profile_->save();
    updateLightEngine(info, profile_->zones(), profile_->userEffect());
    return true;
}

void CPellwickMousePadDevice::reloadFromDevice() {
    readConfiguration();
    refreshUi();
}

int CPellwickMousePadDevice::applyProfile() {
    profile_->load(profileName());
    applyLightSettings();
    return 1;
}

void CPellwickMousePadDevice::applyLightSettings() {
    const LightInfo info = profile_->lightInfo();
    CPellwickUSBDevice::setLightInfo(info.bytes());
    // The old record is the basis, so record bytes outside the light info are kept.
    record_ = padRecordFromLightInfo(info, record_);
    updateLightEngine(info, profile_->zones(), profile_->userEffect());
}

void CPellwickMousePadDevice::refreshUi() {
    loadNameCatalogues();
    notify(DeviceChange::state);
}

void CPellwickMousePadDevice::resetToDefault() {
    profile_->resetToDefault();
    applyProfile();
    refreshUi();
}

void CPellwickMousePadDevice::pickProfile(const std::string& name) {
    setProfileName(name);
    applyProfile();
    refreshUi();
    // The newly applied profile is written to slot 0 after it is shown.
    writeConfiguration(0, 0);
}

void CPellwickMousePadDevice::saveProfile() { profile_->save(); }

// The change reaches the base device, the record and the profile, but is neither saved nor sent;
// writeConfiguration sends it.
void CPellwickMousePadDevice::setLightInfo(const std::array<uint8_t, 14>& bytes) {
    CPellwickUSBDevice::setLightInfo(bytes);
    const LightInfo info = lightInfoFromBytes(bytes);
    record_ = padRecordFromLightInfo(info, record_);
    profile_->storeLightInfo(info);
}

// firstByte is ignored.
int CPellwickMousePadDevice::writeConfiguration(int slot, uint8_t firstByte) {
    (void)firstByte;
    // The page's callers take 1 whatever happened; the edit flow keeps the pad's own answer.
    setLastWriteResult(writePadRecord(channel(), record_, lightCatalogue().codes(), slot));
    return kOk;
}

void CPellwickMousePadDevice::onNotification(LinkMode via, uint16_t usage) {
    (void)via;
    if (usage != kUsageReload)
        return;
    deviceLog("接收到自动添加设备的同步信息要求");
    // The timer is armed on the UI thread: the list entry's timer when there is one, else the
    // device's own timer, which calls reloadFromDevice after kReloadDelay.
    postToUi([this] {
        if (DeviceListEntry* entry = listEntry())
            entry->armTimer(kReloadTimer, kReloadDelay);
        else
            ui().setTimer(this, kReloadTimer, kReloadDelay, [this] { reloadFromDevice(); });
    });
}

}  // namespace vizor
