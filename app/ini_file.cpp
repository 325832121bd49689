/*
 * Updates one key in an INI file. It reads all lines and finds the named section and key
 * case-insensitively. It then replaces that line in place, or inserts "key=value" at the end of
 * the section, or appends a new section at the end of the file. The whole result is written to a
 * ".tmp" file, which is renamed over the original.
 */
#include "app/ini_file.h"

#include <cctype>
#include <fstream>
#include <sstream>
#include <vector>

namespace vizor {
namespace {

// Strips spaces, tabs and carriage returns, so CRLF lines and indented headers still match.
std::string trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// ASCII case-insensitive equality: "Lang" and "LANG" match, and strings of different lengths never
// do.
bool sameKey(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool writeIniValue(const std::filesystem::path& file, const std::string& section, const std::string& key,
                   const std::string& value) {
    std::vector<std::string> lines;
    {
        // A missing file yields no lines, so the result holds just the new section and entry.
        std::ifstream in(file);
        for (std::string line; std::getline(in, line);) {
            lines.push_back(line);
        }
    }
    const std::string entry = key + "=" + value;
    bool inSection = false;
    bool written = false;
    // Stays at lines.size() when the section runs to the end of the file, which turns the
    // insertion into an append.
    std::size_t sectionEnd = lines.size();
    bool sectionFound = false;
    for (std::size_t i = 0; i < lines.size() && !written; ++i) {
        const std::string line = trim(lines[i]);
        // Any bracketed line is a header; reaching the next header while inside the target section
        // marks the section's end.
        if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
            if (inSection) {
                sectionEnd = i;
                break;
            }
            inSection = sameKey(line.substr(1, line.size() - 2), section);
            sectionFound = sectionFound || inSection;
            continue;
        }
        const auto equals = line.find('=');
        if (inSection && equals != std::string::npos && sameKey(trim(line.substr(0, equals)), key)) {
            // The old line, indentation and spacing included, becomes the bare entry.
            lines[i] = entry;
            written = true;
        }
    }
    if (!written) {
        if (sectionFound) {
            // Example: lines "[a]", "x=1", "[b]" with section "a", key "y" and value "2" become
            // "[a]", "x=1", "y=2", "[b]".
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(sectionEnd), entry);
        } else {
            lines.push_back("[" + section + "]");
            lines.push_back(entry);
        }
    }
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const auto temporary = std::filesystem::path(file.string() + ".tmp");
    {
        std::ofstream out(temporary, std::ios::trunc);
        for (const std::string& line : lines) {
            out << line << '\n';
        }
        if (!out.flush()) {
            return false;
        }
    }
    // The old file is only replaced after the temporary was fully flushed.
    std::filesystem::rename(temporary, file, error);
    return !error;
}

}  // namespace vizor
