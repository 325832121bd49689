#pragma once
// Writes one value of a small INI file, keeping everything else in it.

#include <filesystem>
#include <string>

namespace vizor {

// Creates the folder and the file when missing; replaces the key in its section, or adds the key
// (and the section). The file is replaced whole, so a failed write leaves the old one.
bool writeIniValue(const std::filesystem::path& file, const std::string& section, const std::string& key,
                   const std::string& value);

}  // namespace vizor
