#pragma once
// What the headset's audio settings need of a profile: the settings record, the preset rows,
// the custom curves and their names. StoredHeadsetProfile keeps them in the headset's profile
// document; MemoryHeadsetProfile in memory (tests, a headset with no profile folder).

#include <map>
#include <string>
#include <vector>

#include "profiles/headset_profile.h"
#include "profiles/profile_records.h"

namespace vizor {

class HeadsetProfile {
public:
    virtual ~HeadsetProfile() = default;
    virtual HeadsetSystemSetStages readSettings() = 0;
    virtual void writeSettings(const HeadsetSystemSetStages& settings) = 0;
    virtual std::vector<int> readEqBands(int preset) = 0;
    virtual void writeEqBands(int preset, const std::vector<int>& bands) = 0;
    virtual std::vector<std::string> readCustomNames() = 0;
    virtual void writeCustomNames(const std::vector<std::string>& names) = 0;
    virtual std::vector<int> readCustomBands(int slot) = 0;
    virtual void writeCustomBands(int slot, const std::vector<int>& bands) = 0;
    virtual bool save() = 0;
};

class MemoryHeadsetProfile : public HeadsetProfile {
public:
    HeadsetSystemSetStages readSettings() override { return settings; }
    void writeSettings(const HeadsetSystemSetStages& value) override { settings = value; }
    std::vector<int> readEqBands(int preset) override;
    void writeEqBands(int preset, const std::vector<int>& bands) override { presets[preset] = bands; }
    std::vector<std::string> readCustomNames() override { return names; }
    void writeCustomNames(const std::vector<std::string>& value) override { names = value; }
    std::vector<int> readCustomBands(int slot) override;
    void writeCustomBands(int slot, const std::vector<int>& bands) override { curves[slot] = bands; }
    bool save() override {
        ++saves;
        return true;
    }

    HeadsetSystemSetStages settings{};
    std::map<int, std::vector<int>> presets;
    std::vector<std::string> names;
    std::map<int, std::vector<int>> curves;
    int saves = 0;
};

}  // namespace vizor
