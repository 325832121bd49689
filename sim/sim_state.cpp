/*
 * Converts the simulator's state to and from JSON and moves it between memory and disk. Writing
 * puts each device's areas under its name as lowercase hex strings and repeats the battery bytes
 * of the status area as numbers. Reading lays the document over an existing SimStateData, and
 * every check must pass before anything is changed. readStateText and writeFileAtomically do the
 * file I/O with POSIX calls: reading refuses anything but a modest regular file, and writing
 * replaces the file with one rename.
 */
#include "sim/sim_state.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vizor {

namespace {

// Written into every file. A file with another version is refused; a file with no version is
// accepted.
constexpr int kFormatVersion = 1;
// Status block bytes that hold the battery figures.
constexpr size_t kBatteryLevel = 0, kChargeState = 1, kPhoneType = 5;

// Two lowercase digits per byte, high nibble first: {0x0A, 0xFF} gives "0aff".
std::string toHex(const std::vector<uint8_t>& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes.size() * 2);
    for (uint8_t b : bytes) {
        text.push_back(digits[b >> 4]);
        text.push_back(digits[b & 0x0F]);
    }
    return text;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// An odd length or any non-hex character fails. bytes may then hold partly decoded data, which
// callers discard.
bool fromHex(const std::string& text, std::vector<uint8_t>& bytes) {
    if (text.size() % 2) return false;
    bytes.resize(text.size() / 2);
    for (size_t i = 0; i < bytes.size(); ++i) {
        int hi = hexDigit(text[2 * i]), lo = hexDigit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

// A missing key leaves out unchanged and succeeds. A present value must be an integer from 0 to
// 255.
bool readByte(const Json::Value& object, const char* key, uint8_t& out, std::string* error) {
    const Json::Value& v = object[key];
    if (v.isNull()) return true;
    if (!v.isIntegral() || v.asInt64() < 0 || v.asInt64() > 255)
        return fail(error, std::string("\"") + key + "\" must be a number from 0 to 255");
    out = static_cast<uint8_t>(v.asInt());
    return true;
}

// Only areas the device already has are read; area names it lacks are ignored. Each hex string
// must decode to exactly the area's current size, so a file can never grow or shrink an area.
bool readDevice(const Json::Value& json, SimDevice device, DeviceMemory& memory, std::string* error) {
    const Json::Value& areas = json["memory"];
    if (!areas.isNull() && !areas.isObject()) return fail(error, "\"memory\" must be an object");
    for (auto& [area, bytes] : memory.areas) {
        const std::string name(areaName(area));
        if (!areas.isMember(name)) continue;
        std::vector<uint8_t> decoded;
        if (!areas[name].isString() || !fromHex(areas[name].asString(), decoded))
            return fail(error, std::string(deviceName(device)) + " " + name + ": not a hex string");
        if (decoded.size() != bytes.size())
            return fail(error, std::string(deviceName(device)) + " " + name + ": " + std::to_string(decoded.size()) +
                                   " bytes, expected " + std::to_string(bytes.size()));
        bytes = std::move(decoded);
    }
    // Battery figures are applied after the areas, so they win over the same bytes in the status
    // hex string.
    const Json::Value& battery = json["battery"];
    if (battery.isNull()) return true;
    if (!battery.isObject()) return fail(error, "\"battery\" must be an object");
    std::vector<uint8_t>& status = memory.areas[SimArea::status];
    return readByte(battery, "level", status[kBatteryLevel], error) &&
           readByte(battery, "chargeState", status[kChargeState], error) &&
           readByte(battery, "phoneType", status[kPhoneType], error);
}

}  // namespace

// Devices appear under deviceName and areas under areaName. Battery figures are written only for
// devices that have a status area.
Json::Value simStateToJson(const SimStateData& state) {
    Json::Value root(Json::objectValue);
    root["version"] = kFormatVersion;
    root["mousePowered"] = state.mousePowered;
    Json::Value plugged(Json::arrayValue);
    for (SimModel m : state.plugged) plugged.append(std::string(modelName(m)));
    root["plugged"] = plugged;
    Json::Value devices(Json::objectValue);
    for (const auto& [device, memory] : state.memory) {
        Json::Value entry(Json::objectValue);
        if (const std::vector<uint8_t>* status = memory.find(SimArea::status)) {
            Json::Value battery(Json::objectValue);
            battery["level"] = (*status)[kBatteryLevel];
            battery["chargeState"] = (*status)[kChargeState];
            battery["phoneType"] = (*status)[kPhoneType];
            entry["battery"] = battery;
        }
        Json::Value areas(Json::objectValue);
        for (const auto& [area, bytes] : memory.areas) areas[std::string(areaName(area))] = toHex(bytes);
        entry["memory"] = areas;
        devices[std::string(deviceName(device))] = entry;
    }
    root["devices"] = devices;
    return root;
}

bool simStateFromJson(const Json::Value& json, SimStateData& state, std::string* error) {
    if (!json.isObject()) return fail(error, "the state file does not hold a JSON object");
    if (json.isMember("version") && json["version"] != kFormatVersion)
        return fail(error, "unknown state file version " + json["version"].toStyledString());
    // Works on a copy and assigns it only at the end, so a failure halfway leaves state as it was.
    SimStateData next = state;
    if (json.isMember("mousePowered")) {
        if (!json["mousePowered"].isBool()) return fail(error, "\"mousePowered\" must be true or false");
        next.mousePowered = json["mousePowered"].asBool();
    }
    if (json.isMember("plugged")) {
        const Json::Value& plugged = json["plugged"];
        if (!plugged.isArray()) return fail(error, "\"plugged\" must be a list of model names");
        // A present list replaces the plugged models entirely; an absent key keeps them.
        next.plugged.clear();
        for (const Json::Value& name : plugged) {
            auto model = name.isString() ? modelFromName(name.asString()) : std::nullopt;
            if (!model) return fail(error, "unknown model in \"plugged\": " + name.toStyledString());
            next.plugged.push_back(*model);
        }
    }
    const Json::Value& devices = json["devices"];
    if (!devices.isNull() && !devices.isObject()) return fail(error, "\"devices\" must be an object");
    // Iterates the devices state already holds, so device names in the file that match none are
    // ignored.
    for (auto& [device, memory] : next.memory) {
        const std::string name(deviceName(device));
        if (devices.isMember(name) && !readDevice(devices[name], device, memory, error)) return false;
    }
    state = std::move(next);
    return true;
}

bool readStateText(const std::string& path, std::string& text, std::string* error) {
    constexpr off_t kMaxStateBytes = 16 * 1024 * 1024;
    // O_NONBLOCK keeps open from waiting on a FIFO that has no writer. The fstat check then
    // refuses anything but a regular file.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return fail(error, path + ": " + std::strerror(errno));
    struct stat info {};
    bool ok = ::fstat(fd, &info) == 0;
    if (!ok || !S_ISREG(info.st_mode) || info.st_size > kMaxStateBytes) {
        ::close(fd);
        return fail(error, path + (!ok ? ": cannot be read" : !S_ISREG(info.st_mode) ? ": not a regular file"
                                                                                      : ": too large for a state file"));
    }
    // Reads at most the size fstat reported. If the file shrinks meanwhile, read returns 0 early
    // and the text is cut to what arrived.
    text.assign(static_cast<size_t>(info.st_size), '\0');
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::read(fd, text.data() + done, text.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
    text.resize(done);
    return true;
}

bool writeFileAtomically(const std::string& path, const std::string& content, std::string* error) {
    // One temporary name per process: two programs sharing a state file never mix their writes.
    const std::string temp = path + ".tmp." + std::to_string(::getpid());
    // O_TRUNC clears any temporary file left by an earlier process that had the same pid.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return fail(error, temp + ": " + std::strerror(errno));
    size_t done = 0;
    while (done < content.size()) {
        ssize_t n = ::write(fd, content.data() + done, content.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            std::string why = std::strerror(errno);
            ::close(fd);
            ::unlink(temp.c_str());
            return fail(error, temp + ": " + why);
        }
        done += static_cast<size_t>(n);
    }
    // fsync comes before rename, so the new name never points at data not yet on disk. A close
    // error counts only when fsync succeeded, which keeps the first reason.
    bool synced = ::fsync(fd) == 0;
    std::string why = synced ? "" : std::strerror(errno);
    if (::close(fd) != 0 && synced) {
        synced = false;
        why = std::strerror(errno);
    }
    if (!synced) {
        ::unlink(temp.c_str());
        return fail(error, temp + ": " + why);
    }
    // rename replaces path in one step, so readers see either the old file or the new one. Every
    // failing path above removes the temporary file.
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        why = std::strerror(errno);
        ::unlink(temp.c_str());
        return fail(error, path + ": " + why);
    }
    return true;
}

}  // namespace vizor
