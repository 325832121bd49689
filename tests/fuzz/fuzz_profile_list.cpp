// Reads arbitrary bytes as a profile list (and as an imported profile) and runs every store
// operation over it.

#include <cstddef>
#include <cstdint>

#include "fuzz_folder.h"
#include "profiles/profile_store.h"

using namespace vizor;

// The fuzzed bytes become both the profile list and the imported file. The default document is a
// fixed minimal one. The store runs every operation once in this order. selectProfile gets an
// index 0–3 from the input size, and later -1. rename uses at most the first 16 bytes, fewer if
// the input is shorter.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    fuzz::emptyScratchFolder();
    const std::string& folder = fuzz::scratchFolder();
    fuzz::writeBytes(folder + "ProfileList.ini", bytes);
    fuzz::writeBytes(folder + "import.json", bytes);
    fuzz::writeBytes(folder + "default.Json", R"({"Device":[{"KeyList":[]}]})");

    ProfileStore store;
    store.setFolders(folder, folder + "default.Json");
    store.initProfiles();
    store.addProfile();
    store.copyProfile();
    store.importProfile(folder + "import.json");
    store.selectProfile(static_cast<int>(size % 4));
    store.renameProfile(std::string(bytes.substr(0, 16)));
    store.exportProfile(folder + "export.json");
    store.resetProfile();
    store.deleteProfile();
    store.selectProfile(-1);
    return 0;
}
