/*
 * Drives the keyboard. Connecting reads the device info, key layout and per-position light image
 * to build the slot and light maps, applies the profile, then reads the configuration record back
 * over it. Profile state lives in profile_, with working copies in keys_, settings_, custom_ and
 * record_. Most edits store into the profile, save it, rewrite the device and refresh the UI. The
 * light engine is fed through prepareLightEngine(), and frames of host-computed effects are
 * streamed on each push. Device notifications enter through onNotification() and are posted to the
 * UI thread, where resync requests arm a delayed reload.
 */
#include "devices/keyboard_device.h"

#include <algorithm>
#include <thread>

#include "devices/device_list_entry.h"
#include "devices/device_log.h"
#include "input/key_table_image.h"
#include "input/macro_deletion.h"
#include "input/macro_messages.h"
#include "lighting/led_frame.h"
#include "profiles/profile_store.h"
#include "transport/result_codes.h"

namespace vizor {
namespace {

// Usages onNotification() handles. Press and release usages carry the key position in their low
// byte; slot changes are recognised by the high byte.
constexpr uint16_t kUsageResync = 0x401;
constexpr uint16_t kUsageProfileChanged = 0x402;
constexpr uint16_t kUsageIgnored = 0x404;
constexpr uint16_t kFirstPress = 0x500;
constexpr uint16_t kFirstRelease = 0x600;
constexpr uint16_t kSlotChanged = 0x10;
constexpr uint16_t kSlotAndValueChanged = 0x11;
// Slept after a failed custom-colour block or stream write.
constexpr auto kFailedBlockPause = std::chrono::milliseconds(200);
constexpr uint64_t kMacroUnit = 128;  // device info byte 6 counts these

}  // namespace

CPellwickKeyboardDevice::CPellwickKeyboardDevice(std::shared_ptr<HidBackend> backend, UiDispatcher& ui,
                                                 std::unique_ptr<KeyboardProfile> profile)
    : CPellwickUSBDevice(std::move(backend), ui), profile_(std::move(profile)) {
    // A null profile is replaced with an in-memory one, so profile_ is never null after this.
    if (!profile_)
        profile_ = std::make_unique<MemoryKeyboardProfile>();
    // Macros are used from a folder only when the profile names one.
    if (!profile_->deviceFolder().empty()) {
        macros_.setFolder(profile_->deviceFolder());
        // A macro deletion an earlier run left half done is finished before anything reads
        // the profiles.
        if (finishPendingMacroDeletion(macros_))
            profile_->load(profileName());
    }
    // Catalogues load before keys_ and settings_ take their copies from the profile.
    loadNameCatalogues();
    keys_ = profile_->keyList();
    settings_ = profile_->settings();
}

void CPellwickKeyboardDevice::loadNameCatalogues() {
    macros_.reload();
    macroNames_ = macros_.names();
    setLightCatalogue(profile_->catalogue());
}

void CPellwickKeyboardDevice::connect() {
    // If the read fails, the maps keep their earlier contents. The profile is applied first, then
    // the device's record is read over it and saved, so on connection the keyboard's lights and
    // flags win.
    if (connected())
        connectionRead();
    applyProfile();
    readConfiguration();
    refreshUi();
    startLightThread();
}

bool CPellwickKeyboardDevice::connectionRead() {
    if (!connected())
        return false;
    // Only a refused data size ends the read; a failed image read leaves zeros, so no key is
    // found and none is downloaded until the next connection.
    const FullReadResult read = readFull(channel(), KeyTableKind::keyByteTable, FullReadStops::atDataSizeOnly);
    if (read.result != kOk)
        return false;
    deviceInfo_ = read.deviceInfo;
    setFirmwareVersionFromInfo(deviceInfo_.data());
    keyLayout_ = read.keyLayout;
    keyLightImage_ = read.keyTable;
    // K is the key count the device reported; it bounds the light bytes used below.
    const size_t positions = static_cast<size_t>(read.keyCount());
    // The light image holds one byte per position: only the first K bytes are the keyboard's.
    const std::span<const uint8_t> lightBytes(keyLightImage_.data(), std::min(positions, keyLightImage_.size()));
    maps_ = keys::identifyKeyboardKeys(keyLayout_, lightBytes, read.keyCount());
    return true;
}

// Maps are refilled with kNoPosition, so later lookups find no key or light until the next
// connection read.
void CPellwickKeyboardDevice::forgetDeviceState() {
    deviceInfo_.fill(0);
    std::fill(keyLayout_.begin(), keyLayout_.end(), 0);
    std::fill(keyLightImage_.begin(), keyLightImage_.end(), 0);
    maps_.slot.assign(keys::kKeyboardUiKeyCount, keys::kNoPosition);
    maps_.light.assign(keys::kKeyboardUiKeyCount, keys::kNoPosition);
}

// Returns 1 whatever the load did.
int CPellwickKeyboardDevice::applyProfile() {
    profile_->load(profileName());
    keys_ = profile_->keyList();
    settings_ = profile_->settings();
    applyLightSettings();
    return 1;
}

void CPellwickKeyboardDevice::applyLightSettings() {
    const LightInfo info = profile_->lightInfo();
    CPellwickUSBDevice::setLightInfo(info.bytes());
    // The colours of the current group, sized to the LED count.
    custom_ = profile_->customColours(info.customGroup, ledCount());
    updateKeyboardEngine();
}

void CPellwickKeyboardDevice::prepareLightEngine(LightEngine& engine) {
    KeyboardPatterns* patterns = engine.keyboard();
    // An engine without keyboard patterns gets nothing from here, not even the zones.
    if (!patterns)
        return;
    patterns->setBands(bands_);
    std::vector<Rgb> colours;
    for (const LedColor& c : custom_)
        colours.push_back(Rgb{c.red, c.green, c.blue});
    patterns->setCustomColours(std::move(colours));
    patterns->setExternalColour(external_);
    patterns->setAudio(profile_->audioLightInfo());
    patterns->setZzccMode(getLightInfo().zzccLedMode);
    engine.setZones(profile_->zones());
}

void CPellwickKeyboardDevice::updateKeyboardEngine() {
    const LightInfo info = getLightInfo();
    // beatMode_ is read with load() in audioInput(); beat mode is audio mode 2.
    beatMode_ = profile_->audioLightInfo().audioMode == 2;
    editLightEngine([&](LightEngine& e) {
        prepareLightEngine(e);
        // info is taken before the edit, so the engine gets the light settings as they stood when
        // this was called.
        e.setSettings(LightSettings::from(info));
    });
}

bool CPellwickKeyboardDevice::readConfiguration() {
    if (!connected())
        return false;
    const ConfigReadResult read = vizor::readConfiguration(channel(), kShortConfigShape);
    if (read.result != kOk || read.record.size() < kKeyboardRecordSize)
        return false;
    slot_ = read.slot;
    // Only the first 34 bytes are kept; any longer record is cut off.
    std::copy_n(read.record.begin(), kKeyboardRecordSize, record_.begin());
    const std::span<const uint8_t, kKeyboardRecordSize> bytes(record_);
    // Decoded over the current light info and settings; the result is stored into the profile and
    // saved.
    const LightInfo info = decodeKeyboardLight(bytes, getLightInfo(), lightCatalogue());
    settings_ = decodeKeyboardSettings(bytes, settings_);
    CPellwickUSBDevice::setLightInfo(info.bytes());
    profile_->storeLightInfo(info);
    profile_->storeSettings(settings_);
    profile_->save();
    custom_ = profile_->customColours(info.customGroup, ledCount());
    // A changed effect or the custom effect starts its preview afresh (the engine sees to it).
    updateKeyboardEngine();
    return true;
}

void CPellwickKeyboardDevice::reloadFromDevice() {
    // Set by a profile-changed notification. The profiles are reinitialised from the store and
    // reapplied before the record is read over them.
    if (profileChangedOnDevice_) {
        profileChangedOnDevice_ = false;
        if (ProfileStore* store = profile_->store())
            store->initProfiles();
        applyProfile();
    }
    readConfiguration();
    refreshUi();
}

void CPellwickKeyboardDevice::refreshUi() {
    loadNameCatalogues();
    notify(DeviceChange::state);
}

void CPellwickKeyboardDevice::resetToDefault() {
    profile_->resetToDefault();
    applyProfile();
    // Saved after applying, so the stored profile is the reset one.
    profile_->save();
    refreshUi();
}

void CPellwickKeyboardDevice::pickProfile(const std::string& name) {
    setProfileName(name);
    applyProfile();
    refreshUi();
    // Written after the UI refresh; the outcome is in lastWriteResult().
    writeConfiguration(0, 0);
}

void CPellwickKeyboardDevice::saveProfile() { profile_->save(); }

void CPellwickKeyboardDevice::setLightInfo(const std::array<uint8_t, 14>& bytes) {
    CPellwickUSBDevice::setLightInfo(bytes);
    profile_->storeLightInfo(lightInfoFromBytes(bytes));
}

int CPellwickKeyboardDevice::writeConfiguration(int slot, uint8_t firstByte) {
    (void)firstByte;
    // Built over record_, the last record read or written, so bytes the host does not own keep the
    // device's values.
    const KeyboardConfigRecord sent =
        encodeKeyboardRecord(record_, profile_->lightInfo(), profile_->settings(), lightCatalogue());
    CommandChannel& ch = channel();
    int result = kNoReply;
    // When disconnected or refused by linkGate(), nothing is sent and kNoReply is recorded.
    if (ch.connected() && linkGate()) {
        ch.BeginSequence();
        // Slot 2, for example, is written at offset 66.
        result = ch.WriteConfig(sent.data(), sent.size(), static_cast<uint32_t>(slot) * kKeyboardRecordStride);
        const int end = ch.EndSequence(1);
        // The end-of-sequence result only replaces a success, so the first failure is the one
        // kept.
        if (result == kOk)
            result = end;
        // record_ moves on only after a complete success, so the next encode builds on what the
        // keyboard holds.
        if (result == kOk)
            record_ = sent;
    }
    // What the keyboard answered, not a blanket success: vizorctl and the page report a refusal.
    setLastWriteResult(result);
    return result;
}

bool CPellwickKeyboardDevice::editSetting(KeyboardSetting setting, int value) {
    const KeyboardSettingEdit* edit = findKeyboardSettingEdit(setting);
    // Unknown settings and values outside the edit's range are refused before anything changes.
    if (!edit || value < edit->minValue || value > edit->maxValue)
        return false;
    // The edit names the settings field through a pointer to member.
    settings_.*(edit->field) = static_cast<uint16_t>(value);
    profile_->storeSettings(settings_);
    profile_->save();
    // lastWriteResult() is cleared and changes again only if this setting is sent.
    setLastWriteResult(0);
    if (edit->sendsToDevice)
        writeConfiguration(0, 0);
    refreshUi();
    return true;
}

bool CPellwickKeyboardDevice::selectCustomGroup(int group) {
    // Groups outside 0..255 are refused.
    if (group < 0 || group > 255)
        return false;
    profile_->storeCustomGroup(group);
    profile_->save();
    editLight(LightControl::customGroup, group);
    custom_ = profile_->customColours(group, ledCount());
    updateKeyboardEngine();
    writeGroupBlock();
    return true;
}

bool CPellwickKeyboardDevice::clickLightButton(int led) {
    const LightInfo info = getLightInfo();
    // Clicks count only under the custom effect and for an LED index inside the count.
    if (info.selectItem != kCustomEffect || led < 0 || led >= ledCount())
        return false;
    if (custom_.size() < static_cast<size_t>(ledCount()))
        custom_.resize(static_cast<size_t>(ledCount()));
    // The clicked LED takes the current light colour at full alpha.
    custom_[static_cast<size_t>(led)] = LedColor{info.red, info.green, info.blue, 255};
    profile_->storeCustomColours(custom_, info.customGroup);
    profile_->save();
    updateKeyboardEngine();
    writeGroupBlock();
    refreshUi();
    return true;
}

void CPellwickKeyboardDevice::setAllCustomKeys(bool bright) {
    const LightInfo info = getLightInfo();
    // Capped at kLightPositions.
    const size_t count = std::min<size_t>(static_cast<size_t>(ledCount()), keys::kLightPositions);
    if (custom_.size() < count)
        custom_.resize(count);
    for (size_t i = 0; i < count; ++i)
        custom_[i] = bright ? LedColor{info.red, info.green, info.blue, 255} : LedColor{};
    writeGroupBlock();
    // The colours are stored only while the profile has a custom group, and then under the light
    // info's group.
    if (profile_->customGroup() >= 0) {
        profile_->storeCustomColours(custom_, info.customGroup);
        profile_->save();
    }
    updateKeyboardEngine();
    refreshUi();
}

int CPellwickKeyboardDevice::writeGroupBlock() {
    const LightInfo info = getLightInfo();
    // Outside the custom effect, or while disconnected, nothing is written and 0 is returned.
    if (info.selectItem != kCustomEffect || !connected())
        return 0;
    std::array<uint8_t, kDeviceFrameBytes> block{};
    for (size_t i = 0; i < custom_.size() && i < maps_.light.size(); ++i) {
        const int p = maps_.light[i];
        // Positions of 170 and more would write past the block.
        if (p == keys::kNoPosition || p >= keys::kLightPositions)
            continue;
        // Position p fills bytes 3p to 3p+2; position 5, for example, fills bytes 15 to 17.
        const auto at = static_cast<size_t>(3 * p);
        block[at] = custom_[i].red;
        block[at + 1] = custom_[i].green;
        block[at + 2] = custom_[i].blue;
    }
    // Example: 104 LEDs give 312 bytes, unless the block is smaller.
    const size_t length = std::min(block.size(), static_cast<size_t>(ledCount()) * 3);
    // A group past what 16-bit offsets reach is refused by the channel: it never lands on group 0.
    const int result = channel().WriteProfileBlock(block.data(), length, info.customGroup, kGroupBlockStride);
    setLastWriteResult(result);
    // After a failure, the caller waits out kFailedBlockPause before returning.
    if (result != kOk)
        std::this_thread::sleep_for(kFailedBlockPause);
    return result;
}

bool CPellwickKeyboardDevice::assignKey(int uiKey, const KeyRecord& current) {
    if (uiKey < 0 || uiKey >= static_cast<int>(keys_.size()))
        return false;
    // The assignment is replaced, but the key keeps its own keyIndex and spare is zeroed.
    KeyRecord& target = keys_[static_cast<size_t>(uiKey)].current;
    const uint16_t index = target.keyIndex;
    target = current;
    target.keyIndex = index;
    target.spare = 0;
    profile_->storeKeyList(keys_);
    profile_->save();
    refreshUi();
    return true;
}

bool CPellwickKeyboardDevice::resetKey(int uiKey) {
    if (uiKey < 0 || uiKey >= static_cast<int>(keys_.size()))
        return false;
    // Restores the factory assignment through assignKey(), so it is stored and saved the same way.
    return assignKey(uiKey, keys_[static_cast<size_t>(uiKey)].factory);
}

// Returns 1 once the sequence ran, even if a write failed; the channel's answer is in
// lastWriteResult(). Returns 0 when the device info could not be read.
int CPellwickKeyboardDevice::writeKeyTable() {
    setLastWriteResult(0);
    CommandChannel& ch = channel();
    std::array<uint8_t, kDeviceInfoLength> info{};
    if (!ch.connected() || !linkGate() || ch.ReadDeviceInfo(info.data()) != kOk)
        return 0;
    // Device info byte 5 is the slot count; 100 slots, for example, need 300 bytes.
    const int slots = info[5];
    // The table must fit one transfer and match the layout read at the connection; anything
    // else would put assignments on other keys.
    if (3 * static_cast<size_t>(slots) > kKeyImageLength || slots != keyCountRead()) {
        setLastWriteResult(kInvalidRequest);
        return 0;
    }
    macros_.reload();
    const keys::KeyTableImage image = keys::buildKeyTable(keys_, maps_.slot, macros_.count(), slots, keyLayout_);
    ch.BeginSequence();
    ch.setDataSize(static_cast<uint16_t>(image.bytes.size()));
    int result = ch.WriteKeyTable(image.bytes.data(), 0);
    if (result == kOk)
        result = ch.WriteAltKeyTable(image.bytes.data(), 0);
    ch.EndSequence(1);
    setLastWriteResult(result);
    return 1;
}

void CPellwickKeyboardDevice::applyMacroKeys() {
    // The key panel's macro list and the labels follow the folder's macro list.
    loadNameCatalogues();
}

std::vector<int> CPellwickKeyboardDevice::collectMacros() {
    macros_.reload();
    return keys::collectUsedMacros(keys_, maps_.slot, macros_.count(), keyCountRead());
}

int CPellwickKeyboardDevice::writeMacros(const std::vector<int>& usedMacros) {
    CommandChannel& ch = channel();
    std::array<uint8_t, kDeviceInfoLength> info{};
    if (!ch.connected() || !linkGate() || ch.ReadDeviceInfo(info.data()) != kOk)
        return 0;
    // Capacity is byte 6 times 128; byte 6 = 8, for example, allows 1024 bytes. The sender records
    // the macro write's answer.
    return writeMacroImage(macros_, usedMacros, uint64_t{info[6]} * kMacroUnit, [&](const std::vector<uint8_t>& image) {
        ch.BeginSequence();
        setLastWriteResult(ch.WriteMacroData(image.data(), image.size()));
        ch.EndSequence(1);
    });
}

CPellwickKeyboardDevice::KeyDownload CPellwickKeyboardDevice::downloadKeys() {
    KeyDownload out;
    // The profile is saved first, then the macros and key table are written from the in-memory key
    // list.
    profile_->save();
    setLastWriteResult(0);
    out.macroResult = writeMacros(collectMacros());
    out.messageId = macroResultMessage(out.macroResult);
    // Captured before the key table write overwrites lastWriteResult().
    const int macroWrite = lastWriteResult();
    // The key table goes out when the macros were sent, when there were none, or when no image
    // could be built. It is skipped when the image is too large.
    if (out.macroResult == 0 || out.macroResult == -1) {
        out.keyResult = writeKeyTableFromList();
        out.keyTableSent = out.keyResult == 1;
        // A refused macro image is reported even when the key table went through.
        if (macroWrite != kOk && macroWrite != 0)
            setLastWriteResult(macroWrite);
    }
    refreshUi();
    return out;
}

bool CPellwickKeyboardDevice::macroInUse(int macro) const { return keys::usesMacro(keys_, macro); }

CPellwickKeyboardDevice::MacroRemoval CPellwickKeyboardDevice::deleteMacro(int macro) {
    MacroRemoval out;
    macros_.reload();
    // An index outside the library returns a default result with ok false and nothing changed.
    if (macro < 0 || macro >= macros_.count())
        return out;
    // A working copy that the deletion path replaces with its updated key list.
    std::vector<KeyAssignment> keys = keys_;
    if (ProfileStore* store = profile_->store()) {
        // With a store, the macro is removed across all profiles. Otherwise only the active key
        // list is renumbered and the macro removed from the library.
        const MacroDeletion done = deleteMacroEverywhere(macros_, *store, macro, keys_);
        out.ok = done.ok;
        out.keysChanged = done.activeChanged;
        keys = done.activeKeys;
    } else {
        out.keysChanged = keys::renumberForDeletedMacro(keys, macro);
        out.ok = macros_.removeByGuid(macros_.macros()[static_cast<size_t>(macro)].guid);
    }
    keys_ = keys;
    profile_->storeKeyList(keys);
    profile_->save();
    loadNameCatalogues();
    // downloadKeys() refreshes the UI itself, so only the other path refreshes here.
    if (out.keysChanged)
        out.resend = downloadKeys();
    else
        refreshUi();
    return out;
}

void CPellwickKeyboardDevice::setAudioLightInfo(const AudioLightInfo& info) {
    profile_->storeAudioLightInfo(info);
    updateKeyboardEngine();
}

void CPellwickKeyboardDevice::audioInput(const BandArray& levels) {
    // Levels are tagged with the beat mode last set by updateKeyboardEngine().
    bands_->put(levels, beatMode_.load());
}

void CPellwickKeyboardDevice::setExternalColour(Rgb colour) {
    external_ = colour;
    updateKeyboardEngine();
}

bool CPellwickKeyboardDevice::hostFramesShown() const {
    const int code = lightCatalogue().codeOf(getLightInfo().selectItem);
    // Only the audio and external-colour effects have frames that the host computes and streams.
    return code == kAudioEffect || code == kExternalColourEffect;
}

bool CPellwickKeyboardDevice::showsAudioEffect() const {
    return connected() && lightCatalogue().codeOf(getLightInfo().selectItem) == kAudioEffect;
}

bool CPellwickKeyboardDevice::lightStreamActive() const { return connected() && hostFramesShown(); }

void CPellwickKeyboardDevice::pushLightFrame() {
    CPellwickUSBDevice::pushLightFrame();
    if (!hostFramesShown() || !connected()) {
        streamed_.clear();  // the next stream starts with a whole frame
        return;
    }
    std::vector<uint32_t> frame = ledFrame().snapshot();
    // An unchanged frame is skipped until kStreamRefreshPushes repeats have passed; a changed
    // frame is sent at once and resets the count.
    if (frame == streamed_ && ++pushesSinceStream_ < kStreamRefreshPushes)
        return;
    pushesSinceStream_ = 0;
    if (streamFrame(frame) == kOk)
        streamed_ = std::move(frame);
    else
        streamed_.clear();
}

int CPellwickKeyboardDevice::streamFrame(std::span<const uint32_t> frame) {
    if (!connected())
        return kNoReply;
    // Frame entries are placed at the device positions given by the light map.
    const auto bytes = buildDeviceFrame(frame, maps_.light);
    const size_t length = std::min(bytes.size(), static_cast<size_t>(ledCount()) * 3);
    const int result = channel().StreamLight(bytes.data(), length);
    if (result != kOk)
        std::this_thread::sleep_for(kFailedBlockPause);
    return result;
}

void CPellwickKeyboardDevice::keyReaction(int position, bool pressed) {
    // Positions that map to no UI key are ignored.
    const int uiKey = keys::uiKeyOfSlot(maps_.slot, position);
    if (uiKey < 0)
        return;
    lastKey_ = KeyEvent{uiKey, pressed};
    ++keyEvents_;
    // The light buttons are numbered as the keys.
    editLightEngine([&](LightEngine& e) { e.keyPress(uiKey, pressed); });
    notify(DeviceChange::state);
}

void CPellwickKeyboardDevice::armReload() {
    if (DeviceListEntry* entry = listEntry())
        entry->armTimer(kReloadTimer, kReloadDelay);
    else
        ui().setTimer(this, kReloadTimer, kReloadDelay, [this] { reloadFromDevice(); });
}

void CPellwickKeyboardDevice::onNotification(LinkMode via, uint16_t usage) {
    (void)via;
    // State changes are made on the UI thread through postToUi; a profile change also makes the
    // reload reinitialise the profiles.
    if (usage == kUsageResync || usage == kUsageProfileChanged) {
        deviceLog("接收到自动添加设备的同步信息要求");
        postToUi([this, usage] {
            if (usage == kUsageProfileChanged)
                profileChangedOnDevice_ = true;
            armReload();
        });
        return;
    }
    if (usage == kUsageIgnored)
        return;
    // Example: 0x503 is a press of position 3, and 0x603 is its release.
    if (usage >= kFirstPress && usage < kFirstPress + 0x100) {
        postToUi([this, usage] { keyReaction(usage - kFirstPress, true); });
        return;
    }
    if (usage >= kFirstRelease && usage < kFirstRelease + 0x100) {
        postToUi([this, usage] { keyReaction(usage - kFirstRelease, false); });
        return;
    }
    // Example: 0x1137 has high byte 0x11, so slot_ becomes 7 and secondValue_ becomes 3; a 0x10
    // high byte updates only the slot.
    const int high = usage >> 8;
    if (usage > kUsageProfileChanged && (high == kSlotChanged || high == kSlotAndValueChanged)) {
        postToUi([this, usage, high] {
            // Ignored if the keyboard disconnected before the posted task ran.
            if (!connected())
                return;
            slot_ = usage & 0x0F;
            if (high == kSlotAndValueChanged)
                secondValue_ = (usage >> 4) & 0x0F;
            refreshUi();
        });
    }
}

}  // namespace vizor
