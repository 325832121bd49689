#pragma once
// The headset's audio settings over the chip library: initialisation (device choice, feature
// list, start-up checks), the state read, equaliser presets, bands and custom curves, the
// microphone, monitoring and voice effects. Every change goes to the chip at once and then to
// the profile. Without a library no call is made and the settings stay as the profile has them.
// Used from one thread at a time.

#include <optional>
#include <string>
#include <vector>

#include "headset/chip_library.h"
#include "headset/headset_profile.h"

namespace vizor {

// Texts the user is shown (the GUI's message box, vizorctl's stderr).
inline constexpr std::string_view kConfLibInitFailed = "ConfLibInit called failed!";
inline constexpr std::string_view kFeatureListFailed = "UpdateAPOAvailable failed!";
inline constexpr std::string_view kDuplicateCurveNameText = "message_text_5";  // language text id

// What a band slider offers.
inline constexpr int kMinBandValue = -20;
inline constexpr int kMaxBandValue = 20;

struct VolumeRange {
    bool present = false;
    std::string maximum, minimum, step;  // "%.2f" texts
    std::string level;                   // the dB text
};

struct ChipFeatures {
    bool read = false;
    int item0 = 0, item4 = 0, item6 = 0;
};

class HeadsetAudio {
public:
    // `library` may be null (no library: lights and profile still work).
    HeadsetAudio(const ChipLibrary* library, HeadsetProfile& profile);

    bool libraryLoaded() const { return library_ != nullptr; }
    // Once per process: init, device choice, features, start-up checks, state read.
    void initialise();
    // The chip's present state into the working settings (at connection, before the profile).
    void readState();
    // The profile's settings sent to the chip.
    void applyProfile();

    void applyEqType(int type);
    void setBand(int band, int value);
    // −1 refused (no name and no selection, or 20 curves), 0 duplicate name, 1 saved.
    int saveCustomEq(const std::string& name);
    bool deleteCustomEq();
    bool selectCustomEq(int index);
    bool toggleMic();
    bool setMicLevel(int level);
    bool toggleMonitor();
    bool setMonitorLevel(int level);
    void toggleMagic();
    void selectMagic(int effect);

    const HeadsetSystemSetStages& settings() const { return settings_; }
    const std::vector<int>& bands() const { return bands_; }
    const std::vector<std::string>& customNames() const { return customNames_; }
    int selectedCurve() const { return selectedCurve_; }  // −1: none
    bool customLayoutEnabled() const { return customLayoutEnabled_; }
    const std::optional<VizorChipDevice>& outputDevice() const { return output_; }
    const std::optional<VizorChipDevice>& microphoneDevice() const { return microphone_; }
    const ChipFeatures& outputFeatures() const { return outputFeatures_; }
    const ChipFeatures& microphoneFeatures() const { return microphoneFeatures_; }
    const VolumeRange& microphoneRange() const { return microphoneRange_; }
    const VolumeRange& monitorRange() const { return monitorRange_; }
    // Messages since the last call, in order.
    std::vector<std::string> takeMessages();

private:
    std::optional<VizorChipDevice> chooseOutput() const;
    std::optional<VizorChipDevice> chooseMicrophone() const;
    ChipFeatures readFeatures(const VizorChipDevice& device);
    void runStartupChecks();
    void readBands();
    void writeBands(const std::vector<int>& bands);
    void storeSettings();
    bool readVolumeRange(std::string_view maxName, std::string_view minName, std::string_view stepName,
                         VolumeRange& range);
    std::optional<double> readNumber(const VizorChipDevice& device, std::string_view property,
                                     std::optional<int32_t> channel = std::nullopt);
    bool toggleMute(std::string_view property, int32_t& select);
    bool setLevel(std::string_view scalarProperty, int32_t setChannel, std::string_view levelProperty,
                  int32_t readChannel, int level, int32_t& stored, VolumeRange& range);

    const ChipLibrary* library_;
    HeadsetProfile& profile_;
    std::optional<VizorChipDevice> output_;
    std::optional<VizorChipDevice> microphone_;
    ChipFeatures outputFeatures_;
    ChipFeatures microphoneFeatures_;
    VolumeRange microphoneRange_;
    VolumeRange monitorRange_;
    HeadsetSystemSetStages settings_{};
    std::vector<int> bands_;
    std::vector<std::string> customNames_;
    int selectedCurve_ = -1;
    bool customLayoutEnabled_ = false;
    std::vector<std::string> messages_;
};

}  // namespace vizor
