/*
 * Drives the headset's lights and audio. The constructor builds the audio side over a chip pointer
 * that may be null, and loads the light catalogue. connect() reads the identity and the light
 * record, then the chip's state, then applies the profile. Every light change keeps the base
 * class's light bytes, the cached pad record record_ and, for edits, the profile in step. record_
 * supplies the bytes the light info does not set whenever it is rebuilt, and it is the record that
 * writeConfiguration() sends. Each pushed frame becomes a set of output reports, sent in order and
 * logged only when they change.
 */
#include "devices/headset_device.h"

#include "devices/pad_record_write.h"
#include "logging/log.h"

namespace vizor {

CPellwickDU6533Device::CPellwickDU6533Device(std::shared_ptr<HidBackend> backend, UiDispatcher& ui,
                                             std::unique_ptr<HeadsetDeviceProfile> profile,
                                             std::shared_ptr<const ChipLibrary> chip)
    : CPellwickUSBDevice(std::move(backend), ui), profile_(std::move(profile)), chip_(std::move(chip)) {
    // Created once with a chip pointer that may be null; connect(), resetToDefault() and
    // pickProfile() all dereference audio_ without a check.
    audio_ = std::make_unique<HeadsetAudio>(chip_.get(), *profile_);
    audio_->initialise();
    loadNameCatalogues();
}

void CPellwickDU6533Device::loadNameCatalogues() { setLightCatalogue(profile_->catalogue()); }

void CPellwickDU6533Device::connect() {
    if (connected()) {
        // A failed identity read keeps the earlier deviceInfo_ and firmware version; the light
        // record is still read.
        const FullReadResult identity = readIdentity(channel());
        if (identity.result == kOk) {
            deviceInfo_ = identity.deviceInfo;
            setFirmwareVersionFromInfo(deviceInfo_.data());
        }
        // The result is ignored. On failure record_ keeps its earlier bytes, which are all zero
        // before the first successful read.
        readLightRecord();
    }
    // These run even while disconnected, so the UI still shows the profile. applyProfile() comes
    // after the record read so that the record it rebuilds is based on what the headset sent.
    audio_->readState();
    applyProfile();
    audio_->applyProfile();
    refreshUi();
    startLightThread();
}

bool CPellwickDU6533Device::readLightRecord() {
    if (!connected())
        return false;
    // A record shorter than kPadRecordSize is refused, so decodePadRecord never reads past the
    // bytes returned.
    const ConfigReadResult read = vizor::readConfiguration(channel(), kShortConfigShape);
    if (read.result != kOk || read.record.size() < kPadRecordSize)
        return false;
    // Kept for the bytes the headset owns; the profile's lights are applied over it.
    record_ = decodePadRecord(read.record, lightCatalogue().codes());
    return true;
}

void CPellwickDU6533Device::reloadFromDevice() {
    if (readLightRecord()) {
        // The decoded record is laid over the current light info, then pushed to the base class,
        // the saved profile and the light engine.
        const LightInfo info = lightInfoFromPadRecord(record_, getLightInfo());
        CPellwickUSBDevice::setLightInfo(info.bytes());
        profile_->storeLightInfo(info);
        profile_->save();
        updateLightEngine(info, profile_->zones());
    }
    // The UI refreshes even when the read failed.
    refreshUi();
}

// Returns 1 whatever the load did.
int CPellwickDU6533Device::applyProfile() {
    profile_->load(profileName());
    applyLightSettings();
    return 1;
}

void CPellwickDU6533Device::applyLightSettings() {
    const LightInfo info = profile_->lightInfo();
    CPellwickUSBDevice::setLightInfo(info.bytes());
    // The previous record is passed in so that bytes the light info does not cover keep their last
    // values.
    record_ = padRecordFromLightInfo(info, record_);
    updateLightEngine(info, profile_->zones());
}

void CPellwickDU6533Device::refreshUi() {
    loadNameCatalogues();
    notify(DeviceChange::state);
}

void CPellwickDU6533Device::resetToDefault() {
    profile_->resetToDefault();
    applyProfile();
    audio_->applyProfile();
    refreshUi();
}

void CPellwickDU6533Device::pickProfile(const std::string& name) {
    setProfileName(name);
    applyProfile();
    audio_->applyProfile();
    refreshUi();
    // Sends record_ as applyProfile() just rebuilt it, to slot 0; the outcome is in
    // lastWriteResult().
    writeConfiguration(0, 0);
}

void CPellwickDU6533Device::saveProfile() { profile_->save(); }

// Updates record_ and the profile as well as the base bytes, but saves nothing and leaves the
// light engine alone.
void CPellwickDU6533Device::setLightInfo(const std::array<uint8_t, 14>& bytes) {
    CPellwickUSBDevice::setLightInfo(bytes);
    const LightInfo info = lightInfoFromBytes(bytes);
    record_ = padRecordFromLightInfo(info, record_);
    profile_->storeLightInfo(info);
}

int CPellwickDU6533Device::writeConfiguration(int slot, uint8_t firstByte) {
    (void)firstByte;
    // firstByte plays no part; the channel's answer goes to lastWriteResult() only.
    setLastWriteResult(writePadRecord(channel(), record_, lightCatalogue().codes(), slot));
    return kOk;
}

void CPellwickDU6533Device::pushLightFrame() {
    CPellwickUSBDevice::pushLightFrame();
    // The base push runs first, so the snapshot is taken after it.
    sendLightReports(ledFrame().snapshot());
}

int CPellwickDU6533Device::sendLightReports(std::span<const uint32_t> frame) {
    if (!connected())
        return kNoReply;
    // lastReports_ changes even if a send below fails, so lastLightReports() shows what was
    // attempted.
    lastReports_ = headsetLightReports(frame);
    // Only a push that differs from the last one logged goes to the log: a still frame is
    // pushed over and over.
    if (logging::enabled() && lastLogged_ != lastReports_) {
        logging::writeBlock(lightReportsLogBlock(lastReports_));
        lastLogged_ = lastReports_;
    }
    // Stops at the first failing report; the remaining reports of this frame are not sent.
    for (const HeadsetLightReport& report : lastReports_) {
        const int result = channel().sendOutputReport(report.data(), report.size());
        if (result != kOk)
            return result;
    }
    return kOk;
}

}  // namespace vizor
