#pragma once
// A device's effect catalogue: the effects "default_light.json" lists for its device type
// (name text key, whether it is listed, the firmware's code), the names of its light zones, and
// the user's own light modes named in "quelt_light.config".

#include <string>
#include <vector>

namespace vizor {

// Catalogue index of each device type (the value given with setDeviceType).
enum class CatalogueType : int { keyboard = 0, mouse = 1, mousePad = 2, headset = 3 };

inline constexpr const char* kLightCatalogueFile = "default_light.json";

class EffectCatalogue {
public:
    // Reads the catalogue of `type` from the file. A missing or unreadable file, or one without
    // that type's list, leaves the lists as they were (false).
    bool load(const std::string& catalogueFile, CatalogueType type);
    // Reads the user mode names of `type` from "quelt_light.config" (missing file: none).
    void loadUserNames(const std::string& lightConfigFile, CatalogueType type);

    const std::vector<std::string>& names() const { return names_; }
    const std::vector<bool>& visible() const { return visible_; }
    const std::vector<int>& codes() const { return codes_; }
    const std::vector<std::string>& zoneNames() const { return zoneNames_; }
    const std::vector<std::string>& userNames() const { return userNames_; }
    size_t size() const { return codes_.size(); }

    // The firmware code of catalogue entry `index`; an index outside the list sends code(0),
    // an empty list sends 0.
    int codeOf(int index) const;
    // The index of the first entry with `code`, or -1.
    int indexOfCode(int code) const;
    // What a summary shows for effect `index`: catalogue names up to `builtinCount`, user mode
    // names from there (index - builtinCount). Empty when there is no such name.
    std::string displayName(int index, int builtinCount) const;

    // Lists for tests and programs without the data folder.
    void setEntries(std::vector<std::string> names, std::vector<bool> visible, std::vector<int> codes);

private:
    std::vector<std::string> names_;
    std::vector<bool> visible_;
    std::vector<int> codes_;
    std::vector<std::string> zoneNames_;
    std::vector<std::string> userNames_;
};

}  // namespace vizor
