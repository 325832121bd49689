// The simulated chip library: the chip library's entry points over a property store kept in a
// file (it cannot reach the simulator object), so a value set in one run is read in the next.
// The store file is $VIZOR_SIM_CHIP_STORE, else the simulator's state file ($VIZOR_SIM_STATE)
// with ".chip" added; with neither the store lives in memory only.
// Store lines: "<device type>/<property>/<channel or *>\t<value>"; "fail\t<property>" makes every
// call on that property fail; "unterminated\t<property>" fills a get's buffer with no zero.
// The file is read before every call, so a test may switch failures between calls.

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <sstream>
#include <string>

#include "headset/chip_interface.h"
#include "sim/chip/sim_chip_defaults.h"

namespace {

using vizor::kChipBufferBytes;

// The parsed store: stored text values keyed "<type>/<property>/<channel or *>", plus the property
// names set to fail or to return unterminated text.
struct Store {
    std::map<std::string, std::string> values;
    std::set<std::string> failing;
    std::set<std::string> unterminated;
};

// Held across each PropertyControl call, so one call's read-modify-write of the store is not
// interleaved with another's within this process.
std::mutex storeMutex;
// Holds the store when no path is named. readStore returns a copy of it and writeStore replaces
// it.
Store memoryStore;  // used when no file is named

std::string storePath() {
    // Only absolute paths are accepted. A relative or empty value falls through to the next
    // source, and then to the in-memory store.
    if (const char* path = std::getenv("VIZOR_SIM_CHIP_STORE"); path && *path == '/') return path;
    if (const char* state = std::getenv("VIZOR_SIM_STATE"); state && *state == '/') return std::string(state) + ".chip";
    return {};
}

Store readStore(const std::string& path) {
    if (path.empty()) return memoryStore;
    Store store;
    // A missing or unreadable file yields an empty store, so every property reads its default.
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        auto tab = line.find('\t');
        // Lines without a tab are skipped. Only the first tab splits, so a value may itself
        // contain tabs.
        if (tab == std::string::npos) continue;
        std::string key = line.substr(0, tab), value = line.substr(tab + 1);
        if (key == "fail")
            store.failing.insert(value);
        else if (key == "unterminated")
            store.unterminated.insert(value);
        else
            store.values[key] = value;
    }
    return store;
}

void writeStore(const std::string& path, const Store& store) {
    if (path.empty()) {
        memoryStore = store;
        return;
    }
    // The store is written to a temporary file and renamed over the real one, so a reader never
    // sees half a file. A failed flush returns early and leaves the old file in place.
    const std::string temporary = path + ".tmp";
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const auto& name : store.failing) out << "fail\t" << name << '\n';
        for (const auto& name : store.unterminated) out << "unterminated\t" << name << '\n';
        for (const auto& [key, value] : store.values) out << key << '\t' << value << '\n';
        if (!out.flush()) return;
    }
    std::rename(temporary.c_str(), path.c_str());
}

std::string ascii(const char16_t* name) {
    std::string text;
    // Copies up to the terminating zero, at most kChipBufferBytes code units, and turns every
    // non-ASCII unit into '?'.
    for (std::size_t i = 0; name[i] != 0 && i < kChipBufferBytes; ++i)
        text.push_back(name[i] < 0x80 ? static_cast<char>(name[i]) : '?');
    return text;
}

std::string key(int32_t type, const std::string& property, const std::string& channel) {
    return std::to_string(type) + "/" + property + "/" + channel;
}

std::string lookup(const Store& store, int32_t type, const std::string& property, int32_t channel) {
    auto found = store.values.find(key(type, property, std::to_string(channel)));
    if (found == store.values.end()) found = store.values.find(key(type, property, "*"));
    if (found != store.values.end()) return found->second;
    return std::string(vizor::sim::defaultChipValue(property));
}

std::string formatNumber(double value) {
    char text[64];
    // Four decimals, matching the text in the defaults table.
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

// The dB level follows the scalar over the device's range.
std::string decibels(const Store& store, int32_t type, const vizor::sim::DecibelProperty& level, int32_t channel) {
    auto number = [&](const char* property, int32_t ch) {
        return std::strtod(lookup(store, type, property, ch).c_str(), nullptr);
    };
    // The range limits are looked up for channel -1 and fall back to their "*" entry or default.
    // Only the scalar uses the caller's channel.
    const double minimum = number(level.minimum, -1), maximum = number(level.maximum, -1);
    const double scalar = number(level.scalar, channel);
    // Example: the default range -12 to 12 and a stored scalar of 0.75 give -12 + 0.75 × 24 =
    // 6.0000.
    return formatNumber(minimum + scalar * (maximum - minimum));
}

}  // namespace

extern "C" {

// These entry points do nothing and report success as 0. Failures elsewhere in this library return
// 1.
__attribute__((visibility("default"))) int32_t ConfLibInit(void) { return 0; }
__attribute__((visibility("default"))) int32_t ConfLibUnInit(void) { return 0; }
__attribute__((visibility("default"))) int32_t CreateDeviceList(void) { return 0; }
__attribute__((visibility("default"))) int32_t ShowAsioPanel(void) { return 0; }
__attribute__((visibility("default"))) int32_t RegisterCallbackFunction(VizorChipEventFn, void*) { return 0; }
__attribute__((visibility("default"))) int32_t PlayTestSound(VizorChipDevice) { return 0; }
__attribute__((visibility("default"))) int32_t StopTestSound(VizorChipDevice) { return 0; }
__attribute__((visibility("default"))) int32_t CloseTestSound(VizorChipDevice) { return 0; }

__attribute__((visibility("default"))) int32_t GetDeviceCount(int32_t list, int32_t* count) {
    // A null count returns 1. Otherwise the count is the size of the same table GetDeviceById
    // indexes, so the two always agree.
    if (!count) return 1;
    *count = static_cast<int32_t>(vizor::sim::chipDevices(list).size());
    return 0;
}

__attribute__((visibility("default"))) int32_t GetDeviceById(int32_t list, int32_t index, VizorChipDevice* device) {
    const auto devices = vizor::sim::chipDevices(list);
    // The index is checked against chipDevices(list), so any index at or beyond GetDeviceCount
    // returns 1.
    if (!device || index < 0 || static_cast<std::size_t>(index) >= devices.size()) return 1;
    *device = devices[static_cast<std::size_t>(index)];
    return 0;
}

__attribute__((visibility("default"))) int32_t PropertyControl(VizorChipDevice device, const char16_t* name,
                                                                 uint8_t* value, uint8_t* channelBuffer, int32_t set) {
    // name and value are required. channelBuffer is optional; without it the call applies to all
    // channels.
    if (!name || !value) return 1;
    const std::string property = ascii(name);
    int32_t channel = vizor::kAllChannels;
    // The channel arrives as raw bytes, and memcpy reads it without assuming alignment.
    if (channelBuffer) std::memcpy(&channel, channelBuffer, sizeof channel);

    std::lock_guard lock(storeMutex);
    const std::string path = storePath();
    // The store is re-read under the lock on every call, so changes made between calls by another
    // process or a test are seen.
    Store store = readStore(path);
    // A property marked to fail fails both set and get before anything is written.
    if (store.failing.count(property)) return 1;
    if (set) {
        std::string text;
        // The two scalar properties carry a float and every other set carries an int32, both
        // stored as text. Example: a float 0.25 is stored as "0.2500".
        if (vizor::sim::isScalarProperty(property)) {
            float scalar = 0;
            std::memcpy(&scalar, value, sizeof scalar);
            text = formatNumber(scalar);
        } else {
            int32_t number = 0;
            std::memcpy(&number, value, sizeof number);
            text = std::to_string(number);
        }
        if (channel == vizor::kAllChannels) {
            // "all channels" replaces every channel's own value.
            const std::string prefix = std::to_string(device.type) + "/" + property + "/";
            // Erases every key that begins with "<type>/<property>/", including the old "*" entry.
            // The trailing '/' keeps a longer property name from matching.
            for (auto it = store.values.lower_bound(prefix); it != store.values.end() && it->first.rfind(prefix, 0) == 0;)
                it = store.values.erase(it);
            // After the per-channel values are erased, every channel reads this value through
            // lookup's fallback to "*".
            store.values[key(device.type, property, "*")] = text;
        } else {
            store.values[key(device.type, property, std::to_string(channel))] = text;
        }
        // Each set rewrites the whole store. If writing the file fails, the file keeps its
        // previous contents.
        writeStore(path, store);
        return 0;
    }
    if (store.unterminated.count(property)) {
        // Fills kChipBufferBytes bytes with '7' and no terminating zero, so value must hold at
        // least that many bytes.
        std::memset(value, '7', kChipBufferBytes);
        return 0;
    }
    std::string text;
    // Level properties are always computed from their scalar, so a value stored under a level's
    // own name is never returned.
    if (const auto* level = vizor::sim::decibelProperty(property))
        text = decibels(store, device.type, *level, channel);
    else
        text = lookup(store, device.type, property, channel);
    // The text is cut to leave room for the terminating zero written after it.
    const std::size_t length = std::min(text.size(), kChipBufferBytes - 1);
    std::memcpy(value, text.data(), length);
    value[length] = 0;
    return 0;
}

}  // extern "C"
