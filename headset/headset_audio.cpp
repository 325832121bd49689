/*
 * Keeps the headset's working audio settings in step with the chip and the profile. The
 * constructor fills the settings, curve names, selection and bands from the profile alone.
 * initialise then picks the devices, reads their features, runs the start-up checks and reads the
 * chip's state, after which applyProfile sends only what the profile wants differently. Each user
 * change writes the chip first when a library and device exist, then updates settings_, stores
 * them and saves the profile. Texts for the user collect in messages_ until takeMessages.
 */
#include "headset/headset_audio.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>

#include "headset/eq_presets.h"
#include "headset/value_text.h"

namespace vizor {
namespace {

// Preference order: chooseOutput tries each type against all records before moving to the next
// type.
constexpr std::array<int32_t, 4> kOutputTypesInOrder = {1, 12, 7, 4};
constexpr int32_t kMicrophoneType = 2;
// readFeatures uses items 0, 4 and 6 and needs at least seven items in the list.
constexpr std::size_t kFeatureItemsNeeded = 7;

// Band 0 gives "EQ_Slider1" and band 9 gives "EQ_Slider10".
std::string bandProperty(int band) {
    return "EQ_Slider" + std::to_string(band + 1);
}

// Compares byte by byte through tolower, so "Rock" matches "ROCK". The unsigned char cast keeps
// bytes above 127 valid for tolower.
bool sameIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

// Pads with 0 or drops extras to reach exactly kEqBandCount entries, so indexing bands_ by any
// band number is always in range.
std::vector<int> tenBands(std::vector<int> bands) {
    bands.resize(kEqBandCount, 0);
    return bands;
}

// A start-up check: read the property; when the read fails, write 0.
struct StartupCheck {
    bool output;  // else the microphone
    std::string_view property;
    std::optional<int32_t> channel;
    bool scalar;
};

// Scalar entries are written as float 0.0 when their read fails, the others as integer 0; all of
// them address every channel.
constexpr StartupCheck kMicrophoneVolumeChecks[] = {
    {false, "VolumeControl", kAllChannels, false},
    {false, "VolumeScalarControl", kAllChannels, true},
    {false, "AAVolumeControl", kAllChannels, false},
    {false, "AAVolumeScalarControl", kAllChannels, true},
};

constexpr std::string_view kOutputSwitches[] = {"Enable_EQ_GFX", "Enable_RFX_GFX", "RFX_ENVIRONMENT",
                                                "RFX_ROOMSIZE"};
constexpr std::string_view kMicrophoneSwitches[] = {"Enable_ENC_LFX", "MuteControl", "AAMuteControl",
                                                    "Enable_MAGICVOICE"};

}  // namespace

// A stored selection index outside the curve names becomes -1; for example, index 3 with two
// names. Custom mode with a selection loads that curve. Any other case loads the stored bands of
// eqType when it lies within 1..kEqPresetCount, else preset 1's.
HeadsetAudio::HeadsetAudio(const ChipLibrary* library, HeadsetProfile& profile)
    : library_(library), profile_(profile) {
    settings_ = profile_.readSettings();
    customNames_ = profile_.readCustomNames();
    const int index = settings_.customEqSelectIndex;
    selectedCurve_ = index >= 0 && index < static_cast<int>(customNames_.size()) ? index : -1;
    customLayoutEnabled_ = settings_.eqType == kCustomEqPreset;
    if (settings_.eqType == kCustomEqPreset && selectedCurve_ >= 0)
        bands_ = tenBands(profile_.readCustomBands(selectedCurve_));
    else
        bands_ = tenBands(profile_.readEqBands(settings_.eqType >= 1 && settings_.eqType <= kEqPresetCount
                                                   ? settings_.eqType
                                                   : 1));
}

// The swap empties messages_, so each message is returned once.
std::vector<std::string> HeadsetAudio::takeMessages() {
    std::vector<std::string> taken;
    taken.swap(messages_);
    return taken;
}

// Records whose read fails are dropped. Given a usable type 7 and a usable type 12, type 12 is
// chosen because it comes earlier in kOutputTypesInOrder.
std::optional<VizorChipDevice> HeadsetAudio::chooseOutput() const {
    int32_t count = 0;
    library_->deviceCount(kOutputDeviceList, count);
    std::vector<VizorChipDevice> records;
    for (int32_t i = 0; i < count; ++i) {
        VizorChipDevice device{};
        if (library_->deviceById(kOutputDeviceList, i, device) == 0) records.push_back(device);
    }
    for (int32_t type : kOutputTypesInOrder)
        for (const auto& device : records)
            if (device.type == type && device.state == kChipDeviceUsable) return device;
    return std::nullopt;
}

// Unlike the output, the microphone is the first readable type-2 record, and its state is not
// checked.
std::optional<VizorChipDevice> HeadsetAudio::chooseMicrophone() const {
    int32_t count = 0;
    library_->deviceCount(kMicrophoneDeviceList, count);
    for (int32_t i = 0; i < count; ++i) {
        VizorChipDevice device{};
        if (library_->deviceById(kMicrophoneDeviceList, i, device) == 0 && device.type == kMicrophoneType)
            return device;
    }
    return std::nullopt;
}

// An item that does not parse counts as 0. A failed get or fewer than seven items adds the message
// and returns features with read left false.
ChipFeatures HeadsetAudio::readFeatures(const VizorChipDevice& device) {
    std::string text;
    ChipFeatures features;
    if (library_->get(device, "GetSupportFeature", text) == 0) {
        auto items = splitFeatureList(text);
        if (items.size() >= kFeatureItemsNeeded) {
            auto item = [&](std::size_t i) { return static_cast<int>(parseChipInteger(items[i]).value_or(0)); };
            features = {true, item(0), item(4), item(6)};
            return features;
        }
    }
    messages_.emplace_back(kFeatureListFailed);
    return features;
}

// `text` is shared by every read and is only a scratch buffer. A check writes only when its read
// fails, so values the chip already holds stay untouched.
void HeadsetAudio::runStartupChecks() {
    std::string text;
    auto check = [&](const VizorChipDevice& device, std::string_view property, std::optional<int32_t> channel,
                     bool scalar) {
        if (library_->get(device, property, text, channel) == 0) return;
        if (scalar)
            library_->setFloat(device, property, 0.0f, channel);
        else
            library_->setInteger(device, property, 0, channel);
    };
    if (output_) {
        for (auto property : kOutputSwitches) check(*output_, property, std::nullopt, false);
        for (int band = 0; band < kEqBandCount; ++band) check(*output_, bandProperty(band), std::nullopt, false);
        // The surround check is reached through "XearSurrHP_Enable"; the other surround names lead nowhere.
        check(*output_, "VirtualSurroundEffectControl", kAllChannels, false);
    }
    if (microphone_) {
        for (auto property : kMicrophoneSwitches) check(*microphone_, property, std::nullopt, false);
        for (const auto& volume : kMicrophoneVolumeChecks)
            check(*microphone_, volume.property, volume.channel, volume.scalar);
        // Unlike the checks above, the selection is written to 0 only when its read succeeds.
        if (library_->get(*microphone_, "MagicVoice_Selection", text) == 0)
            library_->setInteger(*microphone_, "MagicVoice_Selection", 0);
    }
}

// A failed init is only reported, and the steps continue. With no output device the method stops
// before any device is chosen, so output_ and microphone_ stay empty and readState is not run. The
// checks come before readState, so the state read sees the zeros they wrote.
void HeadsetAudio::initialise() {
    if (!library_) return;
    if (library_->init() != 0) messages_.emplace_back(kConfLibInitFailed);
    library_->createDeviceList();
    int32_t count = 0;
    library_->deviceCount(kOutputDeviceList, count);
    if (count < 1) return;
    output_ = chooseOutput();
    microphone_ = chooseMicrophone();
    if (microphone_) microphoneFeatures_ = readFeatures(*microphone_);
    if (output_) outputFeatures_ = readFeatures(*output_);
    runStartupChecks();
    readState();
}

// Empty when the get fails or the reply does not parse as a number.
std::optional<double> HeadsetAudio::readNumber(const VizorChipDevice& device, std::string_view property,
                                               std::optional<int32_t> channel) {
    std::string text;
    if (library_->get(device, property, text, channel) != 0) return std::nullopt;
    return parseChipNumber(text);
}

// The range counts as present only when the maximum reads. The minimum and step are optional and
// stay as the caller reset them when their reads fail.
bool HeadsetAudio::readVolumeRange(std::string_view maxName, std::string_view minName, std::string_view stepName,
                                   VolumeRange& range) {
    auto maximum = readNumber(*microphone_, maxName);
    if (!maximum) return false;
    range.present = true;
    range.maximum = twoDecimals(*maximum);
    if (auto minimum = readNumber(*microphone_, minName)) range.minimum = twoDecimals(*minimum);
    if (auto step = readNumber(*microphone_, stepName)) range.step = twoDecimals(*step);
    return true;
}

void HeadsetAudio::readState() {
    if (!library_) return;
    if (output_) readBands();
    // scalarPercent clamps to 0..1 first, so 1.2 gives 100, and 0.3499 rounds to 35.
    if (!microphone_) return;
    // Rounded, not truncated: 0.35 comes back as 0.3499… and would read as 34.
    auto scalarPercent = [](double scalar) { return static_cast<int32_t>(std::lround(std::clamp(scalar, 0.0, 1.0) * 100.0)); };

    microphoneRange_ = {};
    readVolumeRange("GetMaxVol", "GetMinVol", "GetVolStep", microphoneRange_);
    if (auto level = readNumber(*microphone_, "VolumeControl", kAllChannels))
        microphoneRange_.level = twoDecimals(*level);
    // The select flag is the inverse of mute: a MuteControl value of 0 gives micInSelect 1, and
    // any nonzero value gives 0.
    if (auto muted = readNumber(*microphone_, "MuteControl")) settings_.micInSelect = *muted == 0 ? 1 : 0;
    if (auto scalar = readNumber(*microphone_, "VolumeScalarControl", kAllChannels))
        settings_.micInValue = scalarPercent(*scalar);

    // A failing maximum means the headset has no monitoring: the other monitoring reads are skipped.
    monitorRange_ = {};
    if (readVolumeRange("GetAAMaxVol", "GetAAMinVol", "GetAAVolStep", monitorRange_)) {
        if (auto level = readNumber(*microphone_, "AAVolumeControl", 0)) monitorRange_.level = twoDecimals(*level);
        if (auto muted = readNumber(*microphone_, "AAMuteControl")) settings_.micMonitorSelect = *muted == 0 ? 1 : 0;
        // The level is set on channel 0, so it is read back from there.
        if (auto scalar = readNumber(*microphone_, "AAVolumeScalarControl", 0))
            settings_.micMonitorValue = scalarPercent(*scalar);
    }

    if (auto enabled = readNumber(*microphone_, "Enable_MAGICVOICE")) settings_.magicEnable = *enabled != 0 ? 1 : 0;
    // Chip selections 0..3 map to magicType 1..4, so 2 gives 3; anything outside that range leaves
    // magicType as it was.
    if (auto selection = readNumber(*microphone_, "MagicVoice_Selection"))
        if (*selection >= 0 && *selection <= 3) settings_.magicType = static_cast<int32_t>(*selection) + 1;
}

void HeadsetAudio::readBands() {
    // The sliders show what the chip plays; a band that cannot be read keeps the whole set as it was.
    std::vector<int> bands;
    for (int band = 0; band < kEqBandCount; ++band) {
        auto value = readNumber(*output_, bandProperty(band));
        // Values are truncated to int when stored, so 3.7 becomes 3.
        if (!value || *value < kMinBandValue || *value > kMaxBandValue) return;
        bands.push_back(static_cast<int>(*value));
    }
    bands_ = bands;
}

// settings_ holds what readState took from the chip. Each toggle or level call below runs only
// when the profile differs and updates settings_ as it succeeds. magicType is sent whenever it is
// in range.
void HeadsetAudio::applyProfile() {
    const HeadsetSystemSetStages wanted = profile_.readSettings();
    // The profile may be another one than at start: its curves and selection come with it.
    customNames_ = profile_.readCustomNames();
    const int index = wanted.customEqSelectIndex;
    selectedCurve_ = index >= 0 && index < static_cast<int>(customNames_.size()) ? index : -1;
    settings_.customEqSelectIndex = wanted.customEqSelectIndex;
    // Without a chip to ask, the settings are the profile's (set first: the equaliser stores them).
    const bool chipHasMicrophone = library_ && microphone_;
    // Without a microphone, settings_ is replaced wholesale before applyEqType, so the
    // storeSettings inside it writes the profile's values back.
    if (!chipHasMicrophone) settings_ = wanted;
    if (wanted.eqType >= 1 && wanted.eqType <= kCustomEqPreset) applyEqType(wanted.eqType);
    if (!chipHasMicrophone) return;
    // Compared as booleans, so select values 1 and 2 count as the same.
    if ((wanted.micInSelect != 0) != (settings_.micInSelect != 0)) toggleMic();
    if (wanted.micInValue != settings_.micInValue) setMicLevel(wanted.micInValue);
    if (monitorRange_.present) {
        if ((wanted.micMonitorSelect != 0) != (settings_.micMonitorSelect != 0)) toggleMonitor();
        if (wanted.micMonitorValue != settings_.micMonitorValue) setMonitorLevel(wanted.micMonitorValue);
    }
    if ((wanted.magicEnable != 0) != (settings_.magicEnable != 0)) toggleMagic();
    if (wanted.magicType >= 1 && wanted.magicType <= 4) selectMagic(wanted.magicType);
}

void HeadsetAudio::storeSettings() {
    profile_.writeSettings(settings_);
}

// bands_ is updated even without a chip, so the sliders follow the request either way.
void HeadsetAudio::writeBands(const std::vector<int>& bands) {
    bands_ = tenBands(bands);
    if (!library_ || !output_) return;
    // Equaliser results are not acted on: the sliders show what was asked for.
    library_->setInteger(*output_, "Enable_EQ_GFX", 1);
    for (int band = 0; band < kEqBandCount; ++band)
        library_->setInteger(*output_, bandProperty(band), bands_[static_cast<std::size_t>(band)]);
}

// Custom mode writes no bands unless a curve is selected. A preset's bands go to the chip and are
// stored as that preset's bands in the profile.
void HeadsetAudio::applyEqType(int type) {
    if (type < 1 || type > kCustomEqPreset) return;
    if (type == kCustomEqPreset) {
        settings_.eqType = kCustomEqPreset;
        customLayoutEnabled_ = true;
        if (selectedCurve_ >= 0) selectCustomEq(selectedCurve_);
        storeSettings();
        profile_.save();
        return;
    }
    const auto bands = presetBands(type);
    writeBands(bands);
    settings_.eqType = type;
    customLayoutEnabled_ = false;
    storeSettings();
    profile_.writeEqBands(type, bands);
    profile_.save();
}

// Out-of-range input is ignored. The first edit on a preset switches to custom with no curve
// selected, and the other bands keep the preset's values.
void HeadsetAudio::setBand(int band, int value) {
    if (band < 0 || band >= kEqBandCount || value < kMinBandValue || value > kMaxBandValue) return;
    if (settings_.eqType != kCustomEqPreset) {
        settings_.eqType = kCustomEqPreset;
        selectedCurve_ = -1;
        customLayoutEnabled_ = true;
        // Kept, so the next start shows the custom selector the chip now plays.
        storeSettings();
        profile_.save();
    }
    bands_[static_cast<std::size_t>(band)] = value;
    if (library_ && output_) library_->setInteger(*output_, bandProperty(band), value);
}

bool HeadsetAudio::selectCustomEq(int index) {
    if (index < 0 || index >= static_cast<int>(customNames_.size())) return false;
    selectedCurve_ = index;
    writeBands(profile_.readCustomBands(index));
    settings_.customEqSelectIndex = index;
    storeSettings();
    profile_.save();
    return true;
}

// An empty name overwrites the selected curve with the current bands. The count limit is checked
// before duplicates, so at kMaxCustomCurves even a duplicate name returns -1. A new curve is
// appended and becomes the selection.
int HeadsetAudio::saveCustomEq(const std::string& name) {
    if (name.empty()) {
        if (selectedCurve_ < 0) return -1;
        profile_.writeCustomBands(selectedCurve_, bands_);
        settings_.customEqSelectIndex = selectedCurve_;
        storeSettings();
        profile_.save();
        return 1;
    }
    if (static_cast<int>(customNames_.size()) >= kMaxCustomCurves) return -1;
    for (const auto& stored : customNames_)
        if (sameIgnoringCase(stored, name)) {
            messages_.emplace_back(kDuplicateCurveNameText);
            return 0;
        }
    customNames_.push_back(name);
    selectedCurve_ = static_cast<int>(customNames_.size()) - 1;
    profile_.writeCustomNames(customNames_);
    profile_.writeCustomBands(selectedCurve_, bands_);
    settings_.customEqSelectIndex = selectedCurve_;
    storeSettings();
    profile_.save();
    return 1;
}

bool HeadsetAudio::deleteCustomEq() {
    if (selectedCurve_ < 0 || selectedCurve_ >= static_cast<int>(customNames_.size())) return false;
    // Later curves move down one slot so the names and their values stay together.
    for (int slot = selectedCurve_; slot + 1 < static_cast<int>(customNames_.size()); ++slot)
        profile_.writeCustomBands(slot, profile_.readCustomBands(slot + 1));
    customNames_.erase(customNames_.begin() + selectedCurve_);
    profile_.writeCustomNames(customNames_);
    selectedCurve_ = -1;
    if (customNames_.empty()) {
        // The chip gets what the page now shows: preset 1 as the profile holds it.
        settings_.eqType = 1;
        customLayoutEnabled_ = false;
        settings_.customEqSelectIndex = 0;
        writeBands(profile_.readEqBands(1));
        storeSettings();
        profile_.save();
        return true;
    }
    // Curve 0 is shown selected, so it is the one the chip plays.
    selectCustomEq(0);
    return true;
}

// select 1 means unmuted: a select of 1 writes mute 1 and becomes 0. If the chip refuses, nothing
// in the settings changes.
bool HeadsetAudio::toggleMute(std::string_view property, int32_t& select) {
    if (!library_ || !microphone_) return false;
    const int32_t muted = select != 0 ? 1 : 0;  // selected now → muted after the toggle
    if (library_->setInteger(*microphone_, property, muted) != 0) return false;
    select = muted ? 0 : 1;
    storeSettings();
    profile_.save();
    return true;
}

bool HeadsetAudio::toggleMic() {
    return toggleMute("MuteControl", settings_.micInSelect);
}

bool HeadsetAudio::toggleMonitor() {
    if (!monitorRange_.present) return false;
    return toggleMute("AAMuteControl", settings_.micMonitorSelect);
}

bool HeadsetAudio::setLevel(std::string_view scalarProperty, int32_t setChannel, std::string_view levelProperty,
                            int32_t readChannel, int level, int32_t& stored, VolumeRange& range) {
    if (!library_ || !microphone_ || level < 0 || level > 100) return false;
    // A level of 35 is sent as the scalar 0.35f. `stored` changes only after the set succeeds,
    // even if the dB read-back then fails.
    const float scalar = static_cast<float>(level) / 100.0f;
    if (library_->setFloat(*microphone_, scalarProperty, scalar, setChannel) != 0) return false;
    if (auto decibels = readNumber(*microphone_, levelProperty, readChannel)) range.level = twoDecimals(*decibels);
    stored = level;
    storeSettings();
    profile_.save();
    return true;
}

bool HeadsetAudio::setMicLevel(int level) {
    return setLevel("VolumeScalarControl", kAllChannels, "VolumeControl", kAllChannels, level,
                    settings_.micInValue, microphoneRange_);
}

bool HeadsetAudio::setMonitorLevel(int level) {
    if (!monitorRange_.present) return false;
    // The scalar is set on channel 0, and the dB level is read back from channel 1.
    return setLevel("AAVolumeScalarControl", 0, "AAVolumeControl", 1, level, settings_.micMonitorValue,
                    monitorRange_);
}

void HeadsetAudio::toggleMagic() {
    // The flag flips even without a chip. Enabling the voice effect also writes Enable_MICECHO as
    // 0.
    const int32_t enabled = settings_.magicEnable != 0 ? 0 : 1;
    if (library_ && microphone_) {
        library_->setInteger(*microphone_, "Enable_MAGICVOICE", enabled);
        if (enabled) library_->setInteger(*microphone_, "Enable_MICECHO", 0);
    }
    settings_.magicEnable = enabled;
    storeSettings();
    profile_.save();
}

void HeadsetAudio::selectMagic(int effect) {
    if (effect < 1 || effect > 4) return;
    // Effects 1..4 go to the chip as selections 0..3, the inverse of readState's mapping.
    if (library_ && microphone_) library_->setInteger(*microphone_, "MagicVoice_Selection", effect - 1);
    settings_.magicType = effect;
    storeSettings();
    profile_.save();
}

}  // namespace vizor
