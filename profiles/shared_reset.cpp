/*
 * Deletes the colour palette file under the application data root, then copies the delivered
 * AudioFile.json there in one atomic write. If the default file cannot be opened, the existing
 * copy is left untouched.
 */
#include "profiles/shared_reset.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "profiles/data_paths.h"
#include "profiles/json_file_store.h"

namespace vizor {

void resetSharedSuiteFiles() {
    const std::string root = applicationDataRoot();
    std::remove((root + "color_option_info.config").c_str());
    std::ifstream in(defaultDataFolder() + "AudioFile.json", std::ios::binary);
    if (in) {
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        writeFileAtomically(root + "AudioFile.json", bytes);
    }
}

}  // namespace vizor
