#pragma once
// The chip library loaded at run time, from an absolute path only, with its entry points
// resolved by name. Loaded once and never unloaded: the chip keeps the records it handed out.
// Every property call is reported to an observer (the packet log, tests).

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "headset/chip_interface.h"

namespace vizor {

// One PropertyControl call as our side made it.
struct PropertyCall {
    bool set = false;
    int32_t deviceType = 0;
    std::string property;
    std::optional<int32_t> channel;  // none: no second buffer
    std::string value;               // what was written, or the text read back
    int32_t result = 0;
};

using PropertyCallObserver = std::function<void(const PropertyCall&)>;

// A get whose reply holds no terminator or no number fails with this result.
inline constexpr int32_t kChipReplyUnreadable = -1000;

class ChipLibrary {
public:
    // Null (with `error`) when the path is not absolute, the module does not load or an entry
    // point that is called is missing.
    static std::unique_ptr<ChipLibrary> load(const std::string& absolutePath, std::string* error);

    int32_t init() const;
    int32_t createDeviceList() const;
    int32_t deviceCount(int32_t list, int32_t& count) const;
    int32_t deviceById(int32_t list, int32_t index, VizorChipDevice& device) const;

    int32_t setInteger(const VizorChipDevice& device, std::string_view property, int32_t value,
                       std::optional<int32_t> channel = std::nullopt) const;
    int32_t setFloat(const VizorChipDevice& device, std::string_view property, float value,
                     std::optional<int32_t> channel = std::nullopt) const;
    // The reply's text, bounded by the buffer.
    int32_t get(const VizorChipDevice& device, std::string_view property, std::string& text,
                std::optional<int32_t> channel = std::nullopt) const;

    void setObserver(PropertyCallObserver observer) { observer_ = std::move(observer); }
    const std::string& path() const { return path_; }

private:
    ChipLibrary() = default;
    int32_t control(const VizorChipDevice& device, std::string_view property, uint8_t* value,
                     std::optional<int32_t> channel, bool set) const;
    void report(PropertyCall call) const;

    std::string path_;
    VizorConfLibInitFn init_ = nullptr;
    VizorCreateDeviceListFn createDeviceList_ = nullptr;
    VizorGetDeviceCountFn deviceCount_ = nullptr;
    VizorGetDeviceByIdFn deviceById_ = nullptr;
    VizorPropertyControlFn propertyControl_ = nullptr;
    PropertyCallObserver observer_;
};

inline constexpr std::string_view kChipLibraryVariable = "VIZOR_CHIP_LIBRARY";
inline constexpr std::string_view kChipLibraryFile = "libvizor_chip.so";
inline constexpr std::string_view kSimulatedChipLibraryFile = "libvizor_simchip.so";

// Where the chip library is: $VIZOR_CHIP_LIBRARY (absolute only; a relative value is refused
// with `error`), else the first existing of <program>/../lib/vizor-udaru/<file> and the build
// tree's library folder. The simulated library's file when `simulated`. Empty when none.
std::string chipLibraryPath(bool simulated, std::string* error);

// Loads what chipLibraryPath() finds; null with `error` when there is none or it fails.
std::unique_ptr<ChipLibrary> loadChipLibrary(bool simulated, std::string* error);

}  // namespace vizor
