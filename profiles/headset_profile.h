#pragma once
// The headset's profile: its settings record, the preset and custom equaliser curves and the
// custom curve names.

#include <string>
#include <vector>

#include "profiles/basic_profile.h"

namespace vizor {

inline constexpr int kEqBandCount = 10;
inline constexpr int kCustomEqPreset = 13;  // the custom curve; it has no preset row
// Custom curve slots beyond this are refused (a slot number read from a file must not make the
// document grow without bound).
inline constexpr int kMaxCustomEqSlots = 256;

class CDu6533Profiledata : public CBasicProfiledata {
public:
    HeadsetSystemSetStages readHeadsetSystem();
    void writeHeadsetSystem(const HeadsetSystemSetStages& record);

    // Ten band values of a preset (0 and numbers above 13 use preset 1; 13 gives nothing).
    // A missing row is created with zeros in the entry.
    std::vector<int> readEqBands(int preset);
    void writeEqBands(int preset, const std::vector<int>& bands);
    std::vector<std::string> readCustomEqNames();
    void writeCustomEqNames(const std::vector<std::string>& names);
    // Slots outside 0 … kMaxCustomEqSlots − 1 give an empty list and are never written.
    std::vector<int> readCustomEqBands(int slot);
    void writeCustomEqBands(int slot, const std::vector<int>& bands);

private:
    HeadsetSystemSetStages headsetSystem_{};
};

}  // namespace vizor
