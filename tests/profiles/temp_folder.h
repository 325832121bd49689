/*
 * Each TempFolder creates a uniquely named folder under the system temporary directory with
 * mkdtemp, and removes it with its contents on destruction. Helpers build paths inside it and read
 * or write whole files in binary mode.
 */
#pragma once
// A fresh folder per test, removed afterwards, and small file helpers.

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace vizor::test {

class TempFolder {
public:
    TempFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vizor-profiles-XXXXXX").string();
        // mkdtemp fills in the XXXXXX of the buffer in place, so pattern then holds the created
        // name. On failure path_ stays empty.
        path_ = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
    }
    ~TempFolder() {
        std::error_code error;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(path_, error);
    }
    // Copying is disabled so that no two objects remove the same folder.
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // The folder, ending in "/".
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + name; }

private:
    std::string path_;
};

inline void writeText(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace vizor::test
