/*
 * Loads per-device-type lists from JSON documents in which a top-level key holds an array indexed
 * by CatalogueType, each slot an array of objects. load takes names, visibility and firmware codes
 * from "DefaultLightName" and zone names from "AreaLightName". loadUserNames takes user names from
 * "LightInfo". The accessors then map between catalogue indexes, codes and display names.
 */
#include "lighting/effect_catalogue.h"

#include <algorithm>

#include <json/value.h>

#include "profiles/json_file_store.h"

namespace vizor {
namespace {

// When the key, the type's slot or its array is missing, this returns a function-static null
// value, so callers can iterate the result without checks. The returned reference points into doc,
// so doc must outlive its use.
const Json::Value& typeList(const Json::Value& doc, const char* key, CatalogueType type) {
    static const Json::Value kNull;
    if (!doc.isObject() || !doc[key].isArray())
        return kNull;
    const Json::Value& lists = doc[key];
    const auto t = static_cast<Json::ArrayIndex>(type);
    return t < lists.size() && lists[t].isArray() ? lists[t] : kNull;
}

std::string lightName(const Json::Value& item) {
    return item.isObject() && item["LightName"].isString() ? item["LightName"].asString() : std::string();
}

}  // namespace

bool EffectCatalogue::load(const std::string& catalogueFile, CatalogueType type) {
    const Json::Value doc = JsonFileStore().readJsonFile(catalogueFile);
    const Json::Value& effects = typeList(doc, "DefaultLightName", type);
    // An empty type array is still an array, so it clears the lists and returns true.
    if (effects.isNull())
        return false;
    names_.clear();
    visible_.clear();
    codes_.clear();
    // A malformed entry still takes a slot, with an empty name, visible true and code 0, so the
    // three lists stay index-aligned.
    for (const Json::Value& item : effects) {
        names_.push_back(lightName(item));
        visible_.push_back(item.isObject() && item["visible"].isBool() ? item["visible"].asBool() : true);
        codes_.push_back(item.isObject() && item["value"].isInt() ? item["value"].asInt() : 0);
    }
    zoneNames_.clear();
    // A missing AreaLightName leaves no zone names.
    for (const Json::Value& item : typeList(doc, "AreaLightName", type))
        zoneNames_.push_back(lightName(item));
    return true;
}

void EffectCatalogue::loadUserNames(const std::string& lightConfigFile, CatalogueType type) {
    // Unlike load, this clears first, so a missing file leaves no user names.
    userNames_.clear();
    const Json::Value doc = JsonFileStore().readJsonFile(lightConfigFile);
    for (const Json::Value& item : typeList(doc, "LightInfo", type))
        userNames_.push_back(lightName(item));
}

int EffectCatalogue::codeOf(int index) const {
    if (codes_.empty())
        return 0;
    if (index < 0 || static_cast<size_t>(index) >= codes_.size())
        return codes_[0];
    return codes_[static_cast<size_t>(index)];
}

int EffectCatalogue::indexOfCode(int code) const {
    const auto it = std::find(codes_.begin(), codes_.end(), code);
    return it == codes_.end() ? -1 : static_cast<int>(it - codes_.begin());
}

std::string EffectCatalogue::displayName(int index, int builtinCount) const {
    if (index < 0)
        return {};
    if (index < builtinCount)
        return static_cast<size_t>(index) < names_.size() ? names_[static_cast<size_t>(index)] : std::string();
    const auto user = static_cast<size_t>(index - builtinCount);
    return user < userNames_.size() ? userNames_[user] : std::string();
}

// Zone and user names are left as they were.
void EffectCatalogue::setEntries(std::vector<std::string> names, std::vector<bool> visible, std::vector<int> codes) {
    names_ = std::move(names);
    visible_ = std::move(visible);
    codes_ = std::move(codes);
}

}  // namespace vizor
