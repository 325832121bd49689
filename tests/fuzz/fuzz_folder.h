#pragma once
// One scratch folder per fuzzing process; each input starts from an empty folder.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

namespace vizor::fuzz {

inline const std::string& scratchFolder() {
    // Never destroyed, so the removal at exit can still use it.
    static const std::string* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "vizor-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        auto* path = new std::string(pattern + "/");
        std::atexit([] {
            std::error_code error;
            std::filesystem::remove_all(scratchFolder(), error);
        });
        return path;
    }();
    return *folder;
}

inline void emptyScratchFolder() {
    std::error_code error;
    for (const auto& item : std::filesystem::directory_iterator(scratchFolder(), error))
        std::filesystem::remove_all(item.path(), error);
}

inline void writeBytes(const std::string& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace vizor::fuzz
