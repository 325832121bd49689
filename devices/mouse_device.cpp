/*
 * Keeps the mouse's working state in step with both the mouse and the active profile. On
 * connect(), the device's key layout is read first, then the profile is applied, then the mouse's
 * 95-byte configuration record is decoded over the working state. Each user edit changes state_,
 * stores and saves the profile, then sends one re-encoded record through sendRecord. Nothing is
 * sent until a read has set configurationRead_; connect() and forgetDeviceState() clear that flag
 * again. Notifications from the mouse are handled through postToUi: a delayed reload, a page
 * refresh, or a trigger for the reactive light preview.
 */
#include "devices/mouse_device.h"

#include <algorithm>

#include "devices/device_list_entry.h"
#include "devices/device_log.h"
#include "devices/device_power_display.h"
#include "devices/key_slot_map.h"
#include "devices/mouse_dpi_rules.h"
#include "devices/mouse_edits.h"
#include "devices/read_sequences.h"
#include "input/key_table_image.h"
#include "input/macro_deletion.h"

namespace vizor {
namespace {

constexpr uint16_t kUsageReloadFirst = 0x401;
constexpr uint16_t kUsageReloadSecond = 0x402;
constexpr uint16_t kUsageLightTrigger = 0x403;
constexpr int kReactiveEffect = 6;
constexpr uint16_t kUsageRefreshFirst = 0x1000;
constexpr uint16_t kUsageRefreshLast = 0x11FF;

// Stage indices run from 0 to kMouseStageCount - 1; each stage edit refuses anything else before
// touching the stage list.
bool validStage(int stage) { return stage >= 0 && stage < kMouseStageCount; }

}  // namespace

// recoil_ is built from profile_'s folders, which works only because profile_ is declared before
// recoil_ in the class. A null profile is replaced by a MemoryMouseProfile.
CPellwickMouseDevice::CPellwickMouseDevice(std::shared_ptr<HidBackend> backend, UiDispatcher& ui,
                                           std::unique_ptr<MouseProfile> profile)
    : CPellwickUSBDevice(std::move(backend), ui),
      profile_(profile ? std::move(profile) : std::make_unique<MemoryMouseProfile>()),
      recoil_(profile_->deviceFolder(), profile_->dataFolder()) {
    // With no device folder, the macro library gets no folder and no pending deletion is looked
    // for.
    if (!profile_->deviceFolder().empty()) {
        macros_.setFolder(profile_->deviceFolder());
        // A macro deletion an earlier run left half done is finished before anything reads
        // the profiles.
        if (finishPendingMacroDeletion(macros_))
            profile_->load(profileName());
    }
    // The macro names are taken only after a pending deletion has been finished, so a deleted
    // macro is not listed.
    macroNames_ = macros_.names();
    state_.keys = profile_->keyList();
    loadNameCatalogues();
}

LightInfo CPellwickMouseDevice::getLightInfo() const {
    return state_.light.toLightInfo(CPellwickUSBDevice::getLightInfo());
}

void CPellwickMouseDevice::updateLinkState() {
    state_.connected = connected();
    // The link is none while disconnected; otherwise receiverMode() picks receiver over wired.
    state_.link = !connected() ? MouseLink::none : receiverMode() ? MouseLink::receiver : MouseLink::wired;
}

void CPellwickMouseDevice::announceLinkChange() {
    updateLinkState();
    notify(DeviceChange::link);
}

void CPellwickMouseDevice::connect() {
    // Arrived again or woke up: the mouse may have been changed meanwhile (another computer,
    // its own buttons). Nothing is written until it was read.
    configurationRead_ = false;
    // The order matters: fullRead fills keySlotMap_ and keyTable_, which applyProfile needs to
    // merge the mouse's keys. readConfiguration then puts the mouse's own light, stages and
    // settings over the profile's values.
    fullRead();
    applyProfile();
    readConfiguration();
    refreshUi();
    startLightThread();
}

bool CPellwickMouseDevice::fullRead() {
    if (!connected())
        return false;
    const FullReadResult read = readFull(channel());
    // An empty key layout counts as a failed read, and nothing is changed. An empty key table
    // alone keeps the previous keyTable_.
    if (read.keyLayout.empty())
        return false;
    deviceInfo_ = read.deviceInfo;
    setFirmwareVersionFromInfo(deviceInfo_.data());
    std::copy(read.keyLayout.begin(), read.keyLayout.end(), keyLayout_.begin());
    if (!read.keyTable.empty())
        std::copy(read.keyTable.begin(), read.keyTable.end(), keyTable_.begin());
    // The slot map is rebuilt from the new layout every time, and the profile gets the table
    // together with the map that interprets it.
    keySlotMap_ = buildKeySlotMap(keyLayout_, read.keyCount());
    profile_->storeDeviceKeys(keyTable_, keySlotMap_);
    return true;
}

int CPellwickMouseDevice::readConfiguration() {
    // Light sync is switched off before any check, so it is also off when the read fails.
    setLightSync(false);
    if (!connected())
        return -1;
    const ConfigReadResult read = vizor::readConfiguration(channel(), kMouseConfigShape);
    // Any failure, including a record that is not exactly 95 bytes, returns -1 and leaves
    // configurationRead_ unchanged, so writes stay blocked.
    if (read.result != kOk || read.record.size() != kMouseRecordSize)
        return -1;
    MouseConfigRecord raw{};
    std::copy(read.record.begin(), read.record.end(), raw.begin());
    record_ = decodeMouseRecord(raw, read.slot, profile_->effectCodes(), state_);
    // Set only after record_ holds the decoded record, because sendRecord encodes from record_.
    configurationRead_ = true;
    profile_->storeLight(state_.light);
    profile_->storeDpiStages(state_.stages);
    profile_->storeActiveStage(state_.activeStage);
    profile_->storeSettings(state_.settings);
    saveToProfile();
    updateLightEngine(getLightInfo(), {}, profile_->userEffect());
    return read.slot;
}

void CPellwickMouseDevice::reloadFromDevice() {
    readConfiguration();
    refreshUi();
}

int CPellwickMouseDevice::applyProfile() {
    profile_->load(profileName());
    // The mouse's own keys replace the profile's assignments, unless the user just picked this
    // profile (the switch mark is cleared unread otherwise).
    std::vector<KeyAssignment> keys = profile_->keyList();
    // Keys are merged only when the mouse's key table has been mapped and the profile has keys.
    // When the user just picked this profile, its keys are kept unmerged.
    if (!profileOnlyKeys_ && !keySlotMap_.empty() && !keys.empty()) {
        macros_.reload();
        std::vector<KeyAssignment> merged =
            keys::mergeDeviceKeys(keys, keyTable_, keySlotMap_, slotCount(), macros_.count());
        // An unchanged merge is not stored again.
        if (merged != keys)
            profile_->storeKeyList(merged);
        keys = std::move(merged);
    }
    // The mark is cleared on every call, so a pickProfile affects exactly one applyProfile.
    profileOnlyKeys_ = false;
    state_.keys = keys;
    state_.light = profile_->light();
    state_.stages = profile_->dpiStages();
    state_.activeStage = profile_->activeStage();
    state_.settings = profile_->settings();
    updateLightEngine(getLightInfo(), {}, profile_->userEffect());
    return 1;
}

void CPellwickMouseDevice::refreshUi() {
    updateLinkState();
    notify(DeviceChange::state);
}

void CPellwickMouseDevice::resetToDefault() {
    profile_->resetToDefault();
    applyProfile();
    refreshUi();
}

CPellwickMouseDevice::KeyDownload CPellwickMouseDevice::pickProfile(const std::string& name) {
    setProfileName(name);
    profileOnlyKeys_ = true;
    applyProfile();
    applyMacroKeys();
    refreshUi();
    // This writes the new profile's record to slot 0 only if the configuration was read. Otherwise
    // it writes nothing and reports 0.
    writeConfiguration(0, 0);
    return downloadKeys();
}

void CPellwickMouseDevice::saveProfile() { saveToProfile(); }

void CPellwickMouseDevice::saveToProfile() {
    profileSaveError_.clear();
    if (!profile_->save()) {
        profileSaveError_ = profile_->lastSaveError();
        // A failed save always leaves a non-empty reason, so the page can tell failure from
        // success by profileSaveError_ alone.
        if (profileSaveError_.empty())
            profileSaveError_ = "the profile could not be written";
        ++profileSaveFailures_;
    }
    if (!profileSaveError_.empty())
        deviceLog("profile not saved: " + profileSaveError_);
}

void CPellwickMouseDevice::setLightInfo(const std::array<uint8_t, 14>& info) {
    CPellwickUSBDevice::setLightInfo(info);
    // Only the first eight of the 14 bytes go into the mouse's light state; the rest go only to
    // the base class.
    state_.light = MouseLight{info[0], info[1], info[2], info[3], info[4], info[5], info[6], info[7]};
    profile_->storeLight(state_.light);
    updateLightEngine(getLightInfo(), {}, profile_->userEffect());
}

FunctionPages CPellwickMouseDevice::setFunctionTab(int page) {
    // The page also hides its hint ("device_tishi_info") here.
    return CPellwickUSBDevice::setFunctionTab(page);
}

void CPellwickMouseDevice::forgetDeviceState() { configurationRead_ = false; }

int CPellwickMouseDevice::writeConfiguration(int slot, uint8_t firstByte) {
    const int result = sendRecord(slot, firstByte);
    setLastWriteResult(result);
    return result;
}

int CPellwickMouseDevice::sendRecord(int slot, uint8_t firstByte) {
    if (!configurationRead_) {
        deviceLog("mouse configuration not read: no record written");
        return 0;
    }
    // The record starts from record_, so bytes the working state does not cover keep the values
    // last read or written.
    const MouseConfigRecord next = encodeMouseRecord(record_, state_, profile_->effectCodes(), firstByte);
    if (!mouseRecordMaySend(next))
        return 0;
    // record_ is updated before the channel checks below, so the next encode starts from this
    // record even if the write stops here.
    record_ = next;
    CommandChannel& ch = channel();
    if (!ch.connected())
        return 0;
    // The 95 record bytes are followed by zeros up to the 128-byte slot stride.
    std::array<uint8_t, kMouseRecordStride> buffer{};
    std::copy(next.begin(), next.end(), buffer.begin());
    // The link gate is checked before each of the three steps; a closed gate ends the sequence and
    // returns 0.
    if (!linkGate())
        return 0;
    int result = ch.BeginSequence();
    if (result != kOk)
        return result;
    if (!linkGate())
        return 0;
    // The offset is slot times the stride: slot 2 writes at byte 256.
    result = ch.WriteConfig(buffer.data(), kMouseRecordSize, static_cast<uint32_t>(slot) * kMouseRecordStride);
    if (result != kOk)
        return result;
    if (!linkGate())
        return 0;
    return ch.EndSequence(1);
}

void CPellwickMouseDevice::refreshPower() {
    if (!connected() || powerPaused())
        return;
    StatusReadResult read = readStatusBlock(channel());
    if (read.result != kOk)
        return;
    std::array<uint8_t, kStatusBlockLength>& block = read.block;
    // Byte 3 is overwritten with the current receiver mode before it is stored and shown.
    block[3] = receiverMode() ? 1 : 0;
    state_.power = PowerStatus{block[0], block[1], block[3], block[5], true};
    if (DevicePowerDisplay* display = powerDisplay())
        display->showStatusBlock(block);
    notify(DeviceChange::power);
}

bool CPellwickMouseDevice::isLinkUp() {
    // Only a receiver link is checked; a wired mouse reports false here.
    return connected() && receiverMode() && channel().CheckReceiverLink();
}

void CPellwickMouseDevice::onNotification(LinkMode via, uint16_t usage) {
    (void)via;
    // A reload request does not read at once. It arms the list entry's timer, or a dispatcher
    // timer, that calls reloadFromDevice after kReloadDelay.
    if (usage == kUsageReloadFirst || usage == kUsageReloadSecond) {
        deviceLog("接收到自动添加设备的同步信息要求");
        postToUi([this] {
            if (DeviceListEntry* entry = listEntry())
                entry->armTimer(kReloadTimer, kReloadDelay);
            else
                ui().setTimer(this, kReloadTimer, kReloadDelay, [this] { reloadFromDevice(); });
        });
    } else if (usage >= kUsageRefreshFirst && usage <= kUsageRefreshLast) {
        postToUi([this] {
            if (connected())
                refreshUi();
        });
    } else if (usage == kUsageLightTrigger) {
        // The reactive preview lights up with the mouse's own.
        postToUi([this] {
            // A light trigger only matters while the reactive effect (index 6) is selected.
            if (state_.light.effectIndex == kReactiveEffect)
                triggerLightEffect();
        });
    }
    // Everything else is not for us.
}

std::vector<MouseDpiStage> CPellwickMouseDevice::stagesOfLastRecord() const {
    MouseWorkingState scratch;
    // Decoding the last record into a scratch state yields the stages the mouse last held without
    // touching state_. Byte 0 already holds the slot, as decodeMouseRecord keeps it.
    decodeMouseRecord(record_, record_[0], {}, scratch);
    return scratch.stages;
}

bool CPellwickMouseDevice::stageEnableEditable(int stage) const {
    return vizor::stageEnableEditable(state_.stages, state_.activeStage, stage);
}

void CPellwickMouseDevice::storeStagesAndWrite() {
    profile_->storeDpiStages(state_.stages);
    profile_->storeActiveStage(state_.activeStage);
    saveToProfile();
    writeConfiguration(0, 0);
    refreshUi();
}

void CPellwickMouseDevice::storeSettingsAndWrite(bool send) {
    profile_->storeSettings(state_.settings);
    saveToProfile();
    if (send)
        writeConfiguration(0, 0);
    else
        setLastWriteResult(kOk);
    refreshUi();
}

bool CPellwickMouseDevice::releaseDpiSlider(int stage, int value) {
    if (!validStage(stage))
        return false;
    // The working list may be shorter than the stage index. Stages missing in between are copied
    // from the last record, so writing the record does not zero them.
    growStagesTo(state_.stages, stage, stagesOfLastRecord());
    state_.stages[static_cast<size_t>(stage)].dpiX = static_cast<uint16_t>(dpiFromSlider(value));
    storeStagesAndWrite();
    return true;
}

bool CPellwickMouseDevice::confirmDpiEdit(int stage, long long value) {
    if (!validStage(stage))
        return false;
    growStagesTo(state_.stages, stage, stagesOfLastRecord());
    // Typed values are clamped but not rounded, unlike releaseDpiSlider.
    state_.stages[static_cast<size_t>(stage)].dpiX = static_cast<uint16_t>(dpiFromTyped(value));
    storeStagesAndWrite();
    return true;
}

bool CPellwickMouseDevice::confirmDpiEditText(int stage, std::string_view text) {
    const auto value = parseDpiText(text);
    // Text that is not digits returns false with nothing changed; empty text reads as 0 and is
    // clamped up to the minimum.
    return value && confirmDpiEdit(stage, *value);
}

bool CPellwickMouseDevice::setStageEnabled(int stage, bool enabled) {
    if (!validStage(stage))
        return false;
    // At least one stage stays enabled, and the active one cannot be switched off.
    if (!enabled && !stageEnableEditable(stage))
        return false;
    // Enabling a valid stage is always allowed; only switching one off is checked.
    growStagesTo(state_.stages, stage, stagesOfLastRecord());
    state_.stages[static_cast<size_t>(stage)].enabled = enabled ? 1 : 0;
    storeStagesAndWrite();
    return true;
}

bool CPellwickMouseDevice::selectStage(int stage) {
    // The page greys out a switched-off stage's button: it can never become the active one.
    if (!validStage(stage) || !stageSelectable(state_.stages, stage))
        return false;
    state_.activeStage = stage;
    // The sliders hold the values the page shows: taking them again rounds each one up.
    for (MouseDpiStage& s : state_.stages)
        s.dpiX = static_cast<uint16_t>(dpiFromSlider(s.dpiX));
    storeStagesAndWrite();
    return true;
}

bool CPellwickMouseDevice::setStageColour(int stage, uint8_t red, uint8_t green, uint8_t blue) {
    if (!validStage(stage))
        return false;
    growStagesTo(state_.stages, stage, stagesOfLastRecord());
    MouseDpiStage& s = state_.stages[static_cast<size_t>(stage)];
    s.red = red;
    s.green = green;
    s.blue = blue;
    storeStagesAndWrite();
    return true;
}

bool CPellwickMouseDevice::editSetting(MouseSetting setting, int value) {
    const MouseSettingEdit* edit = findMouseSettingEdit(setting);
    if (!edit || value < edit->minValue || value > edit->maxValue)
        return false;
    state_.settings.set(setting, static_cast<uint16_t>(value));
    // Settings the mouse does not keep are only stored, and the last write result is set to kOk so
    // the page sees success.
    storeSettingsAndWrite(edit->sendsToDevice);
    return true;
}

}  // namespace vizor
