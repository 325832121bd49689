/*
 * Finds the chip library, loads it, resolves by name the five entry points it calls, and wraps
 * them in methods that lay out the chip's buffers. chipLibraryPath picks the file and load opens
 * it; loadChipLibrary does both in that order. Every property call goes through control, which
 * builds the UTF-16 name and the optional channel buffer. The set and get wrappers then report
 * each call to the observer, whatever its result, so the log also sees failures.
 */
#include "headset/chip_library.h"

#include <dlfcn.h>

#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "chip_library_dir.h"
#include "headset/value_text.h"

namespace vizor {
namespace {

namespace fs = std::filesystem;

// The result is null when the module has no symbol of that name; load checks every pointer it
// stores.
template <typename Fn>
Fn entryPoint(void* module, const char* name) {
    return reinterpret_cast<Fn>(::dlsym(module, name));
}

bool fileExists(const std::string& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// Built from the executable's resolved path, so /opt/x/bin/prog gives /opt/x/lib/vizor-udaru. It
// is empty when the link cannot be read, and chipLibraryPath then skips it.
std::string programLibraryFolder() {
    std::error_code error;
    fs::path program = fs::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (program.parent_path().parent_path() / "lib" / "vizor-udaru").string();
}

}  // namespace

std::unique_ptr<ChipLibrary> ChipLibrary::load(const std::string& absolutePath, std::string* error) {
    auto fail = [&](std::string message) -> std::unique_ptr<ChipLibrary> {
        if (error) *error = std::move(message);
        return nullptr;
    };
    // A bare name would make dlopen search the library path, a relative one the working folder.
    if (absolutePath.empty() || absolutePath.front() != '/')
        return fail("the chip library path is not absolute: " + absolutePath);
    // RTLD_NOW resolves every symbol while loading, so a missing dependency fails here rather than
    // at the first call. RTLD_LOCAL keeps the module's symbols out of later lookups by other
    // modules.
    void* module = ::dlopen(absolutePath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        const char* reason = ::dlerror();
        // dlerror may return null, and the path is reported then.
        return fail("the chip library did not load: " + std::string(reason ? reason : absolutePath));
    }
    // The constructor is private, so make_unique cannot reach it.
    std::unique_ptr<ChipLibrary> library(new ChipLibrary());
    library->path_ = absolutePath;
    library->init_ = entryPoint<VizorConfLibInitFn>(module, "ConfLibInit");
    library->createDeviceList_ = entryPoint<VizorCreateDeviceListFn>(module, "CreateDeviceList");
    library->deviceCount_ = entryPoint<VizorGetDeviceCountFn>(module, "GetDeviceCount");
    library->deviceById_ = entryPoint<VizorGetDeviceByIdFn>(module, "GetDeviceById");
    library->propertyControl_ = entryPoint<VizorPropertyControlFn>(module, "PropertyControl");
    if (!library->init_ || !library->createDeviceList_ || !library->deviceCount_ || !library->deviceById_ ||
        !library->propertyControl_)
        return fail("the chip library lacks an entry point: " + absolutePath);
    // Never unloaded: the module stays for the process.
    return library;
}

int32_t ChipLibrary::init() const { return init_(); }
int32_t ChipLibrary::createDeviceList() const { return createDeviceList_(); }

// The count is forced to 0 on a failed call or a negative value, so callers can loop from 0 to
// count without checking the result.
int32_t ChipLibrary::deviceCount(int32_t list, int32_t& count) const {
    count = 0;
    int32_t result = deviceCount_(list, &count);
    if (result != 0 || count < 0) count = 0;
    return result;
}

int32_t ChipLibrary::deviceById(int32_t list, int32_t index, VizorChipDevice& device) const {
    // Zeroed first, so a failed call leaves an empty record rather than stale fields.
    device = {};
    return deviceById_(list, index, &device);
}

int32_t ChipLibrary::control(const VizorChipDevice& device, std::string_view property, uint8_t* value,
                             std::optional<int32_t> channel, bool set) const {
    // The channel buffer is the full 1024 bytes, zeroed, with the channel's 32 bits at its start.
    // A null pointer is passed instead when no channel is given.
    std::array<uint8_t, kChipBufferBytes> channelBuffer{};
    if (channel) std::memcpy(channelBuffer.data(), &*channel, sizeof(int32_t));
    std::u16string name = propertyName(property);
    return propertyControl_(device, name.c_str(), value, channel ? channelBuffer.data() : nullptr, set ? 1 : 0);
}

int32_t ChipLibrary::setInteger(const VizorChipDevice& device, std::string_view property, int32_t value,
                                std::optional<int32_t> channel) const {
    std::array<uint8_t, kChipBufferBytes> buffer{};
    std::memcpy(buffer.data(), &value, sizeof value);
    int32_t result = control(device, property, buffer.data(), channel, true);
    // The value is logged as decimal text; the chip receives the binary integer at the start of
    // the buffer.
    report({true, device.type, std::string(property), channel, std::to_string(value), result});
    return result;
}

int32_t ChipLibrary::setFloat(const VizorChipDevice& device, std::string_view property, float value,
                              std::optional<int32_t> channel) const {
    std::array<uint8_t, kChipBufferBytes> buffer{};
    std::memcpy(buffer.data(), &value, sizeof value);
    int32_t result = control(device, property, buffer.data(), channel, true);
    char text[32];
    // %g keeps the text short, so 0.35f logs as 0.35.
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    report({true, device.type, std::string(property), channel, text, result});
    return result;
}

int32_t ChipLibrary::get(const VizorChipDevice& device, std::string_view property, std::string& text,
                         std::optional<int32_t> channel) const {
    std::array<uint8_t, kChipBufferBytes> buffer{};
    int32_t result = control(device, property, buffer.data(), channel, false);
    // Cleared first, so a failed get leaves an empty string. The reply is only read when the call
    // succeeded, and a reply with no terminator inside the 1024 bytes turns success into
    // kChipReplyUnreadable.
    text.clear();
    if (result == 0) {
        if (auto reply = terminatedText(buffer.data(), buffer.size()))
            text = std::move(*reply);
        else
            result = kChipReplyUnreadable;
    }
    report({false, device.type, std::string(property), channel, text, result});
    return result;
}

void ChipLibrary::report(PropertyCall call) const {
    if (observer_) observer_(call);
}

// A variable that is set but empty counts as unset. A relative value returns empty at once,
// without falling back to the folder search.
std::string chipLibraryPath(bool simulated, std::string* error) {
    if (const char* chosen = std::getenv(std::string(kChipLibraryVariable).c_str()); chosen && *chosen) {
        if (chosen[0] != '/') {
            if (error) *error = std::string(kChipLibraryVariable) + " must be an absolute path: " + chosen;
            return {};
        }
        return chosen;
    }
    const std::string file(simulated ? kSimulatedChipLibraryFile : kChipLibraryFile);
    // The folder beside the program is tried before the build folder. A folder that is empty or
    // not absolute is skipped.
    for (const std::string& folder : {programLibraryFolder(), std::string(VIZOR_BUILD_CHIP_LIBRARY_DIR)}) {
        if (folder.empty() || folder.front() != '/') continue;
        std::string candidate = folder + "/" + file;
        if (fileExists(candidate)) return candidate;
    }
    if (error) *error = "no chip library found (" + file + ")";
    return {};
}

std::unique_ptr<ChipLibrary> loadChipLibrary(bool simulated, std::string* error) {
    std::string path = chipLibraryPath(simulated, error);
    // chipLibraryPath has already filled `error`, so loading is not attempted.
    if (path.empty()) return nullptr;
    return ChipLibrary::load(path, error);
}

}  // namespace vizor
