/*
 * Reads and edits per-gun recoil patterns stored as ".Shoot" files, and builds the device image
 * from all guns. A gun's user file is seeded from the default folder on first use, and reads fall
 * back to the default file when no user copy exists. Each shot is six events starting at shot *
 * kEventsPerShot, and only the moves and the vertical delay vary per shot. Imports are checked
 * against the image size limit over all guns before they are written.
 */
#include "input/recoil_patterns.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "profiles/json_file_store.h"

namespace vizor {
namespace {

// ok is false when the file cannot be opened or a read error occurs; an empty file still reads as
// ok.
std::string readBytes(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = static_cast<bool>(in);
    if (!ok)
        return {};
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ok = !in.bad();
    return bytes;
}

bool copyBytes(const std::string& from, const std::string& to) {
    bool ok = false;
    const std::string bytes = readBytes(from, ok);
    return ok && writeFileAtomically(to, bytes);
}

std::vector<MacroEvent> eventsOfDocument(const Json::Value& doc) {
    std::vector<MacroEvent> out;
    const Json::Value& list = doc.isObject() ? doc["Events"] : Json::Value::nullSingleton();
    if (list.isArray())
        for (const Json::Value& e : list)
            out.push_back(macroEventFromJson(e));
    return out;
}

}  // namespace

// A left click, the x move (direction from left) waiting 5, the y move carrying the shot's delay,
// then two zero moves; shot() reads events 2 and 3 back.
std::vector<MacroEvent> shotEvents(const RecoilShot& s) {
    return {
        {1, true, 0x01, 10},
        {1, false, 0x01, 0},
        {4, s.left, s.x, 5},
        {5, s.up, s.y, s.delay},
        {4, s.left, 0, 0},
        {5, s.up, 0, 0},
    };
}

RecoilPatterns::RecoilPatterns(std::string folder, std::string defaultFolder)
    : folder_(std::move(folder)), defaultFolder_(std::move(defaultFolder)) {}

// Out-of-range numbers clamp instead of failing: gun 99 reads and writes the last gun.
int RecoilPatterns::clampGun(int gun) { return std::clamp(gun, 0, kRecoilGuns - 1); }
int RecoilPatterns::clampShot(int shot) { return std::clamp(shot, 0, kRecoilShots - 1); }

std::string RecoilPatterns::gunPath(int gun) const {
    return folder_ + "ShootData_" + std::to_string(clampGun(gun)) + ".Shoot";
}

std::string RecoilPatterns::defaultGunPath(int gun) const {
    return defaultFolder_ + "ShootData_" + std::to_string(clampGun(gun)) + ".Shoot";
}

// A failed copy is ignored; events() then reads the default file.
void RecoilPatterns::seed(int gun) const {
    std::error_code ec;
    if (!std::filesystem::exists(gunPath(gun), ec))
        copyBytes(defaultGunPath(gun), gunPath(gun));
}

std::vector<MacroEvent> RecoilPatterns::events(int gun) const {
    seed(gun);
    JsonFileStore files;
    std::error_code ec;
    // Where the user's copy cannot be made, the factory pattern is used as it stands.
    const bool own = std::filesystem::exists(gunPath(gun), ec);
    return eventsOfDocument(files.readJsonFile(own ? gunPath(gun) : defaultGunPath(gun)));
}

RecoilShot RecoilPatterns::shot(int gun, int shot) const {
    const std::vector<MacroEvent> all = events(gun);
    const size_t at = static_cast<size_t>(clampShot(shot)) * kEventsPerShot;
    RecoilShot s;
    // A short list leaves the missing fields at RecoilShot's defaults.
    if (at + 2 < all.size()) {
        s.left = all[at + 2].down;
        s.x = all[at + 2].button;
    }
    if (at + 3 < all.size()) {
        s.up = all[at + 3].down;
        s.y = all[at + 3].button;
        s.delay = all[at + 3].delay;
    }
    return s;
}

bool RecoilPatterns::setShot(int gun, int shot, const RecoilShot& value) {
    if (value.x < 0 || value.x > kMaxRecoilMove || value.y < 0 || value.y > kMaxRecoilMove || value.delay < 0 ||
        value.delay > kMaxEventDelay)
        return false;
    seed(gun);
    JsonFileStore files;
    Json::Value doc = files.readJsonFile(gunPath(gun));
    if (!doc.isObject())
        doc = Json::Value(Json::objectValue);
    Json::Value& list = doc["Events"];
    if (!list.isArray())
        list = Json::Value(Json::arrayValue);
    const auto at = static_cast<Json::ArrayIndex>(clampShot(shot) * kEventsPerShot);
    // Pads with default shots so the written shot lands at its index: for an empty list and shot
    // 2, 12 padding events are added, then events 12-17 are written.
    while (list.size() < at)
        list.append(macroEventToJson(shotEvents({})[list.size() % kEventsPerShot], true));
    const std::vector<MacroEvent> six = shotEvents(value);
    for (Json::ArrayIndex i = 0; i < six.size(); ++i)
        list[at + i] = macroEventToJson(six[i], true);
    return files.writeJsonFile(gunPath(gun), doc);
}

bool RecoilPatterns::reset(int gun) { return copyBytes(defaultGunPath(gun), gunPath(gun)); }

bool RecoilPatterns::importFile(int gun, const std::string& path) {
    bool ok = false;
    const std::string bytes = readBytes(path, ok);
    if (!ok)
        return false;
    const Json::Value doc = JsonFileStore::parseJsonText(bytes);
    if (!doc.isObject() || !doc["Events"].isArray())
        return false;
    // This gun counts with its imported events and every other gun with its current ones; reading
    // those seeds their user files.
    std::vector<size_t> counts(kRecoilGuns, 0);
    for (int g = 0; g < kRecoilGuns; ++g)
        counts[static_cast<size_t>(g)] = g == clampGun(gun) ? doc["Events"].size() : events(g).size();
    if (eventImageSize(counts) > kMaxEventImageSize)
        return false;
    // The imported bytes are written as they stand, not re-serialized.
    return writeFileAtomically(gunPath(gun), bytes);
}

bool RecoilPatterns::exportFile(int gun, const std::string& path) const {
    seed(gun);
    return copyBytes(gunPath(gun), path);
}

std::optional<std::vector<uint8_t>> RecoilPatterns::image() const {
    std::vector<std::vector<MacroEvent>> blocks;
    for (int g = 0; g < kRecoilGuns; ++g)
        blocks.push_back(events(g));
    return buildEventImage(blocks);
}

}  // namespace vizor
