/*
 * Loads a HID report descriptor from a path. Names like hidraw3 that are no regular file are
 * redirected to the kernel's report_descriptor in sysfs, and anything else is read as a file. The
 * bytes read, capped at 1 MiB, are taken as hex text when they parse as such and are otherwise
 * used raw.
 */
#include "platform/descriptor_source.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>

namespace vizor {

namespace fs = std::filesystem;

namespace {

// Far above any real descriptor (at most 4096 bytes on USB) but small enough to read whole.
constexpr size_t kMaxSourceBytes = 1 << 20;

bool setError(std::string* error, const std::string& text) {
    if (error) *error = text;
    return false;
}

bool readWhole(const fs::path& path, std::string& out, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return setError(error, "cannot open " + path.string());
    out.clear();
    char chunk[4096];
    // A short last chunk fails the read but still has a gcount, so it is appended before the loop
    // ends.
    while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
        out.append(chunk, size_t(in.gcount()));
        // Checked after each chunk, so reading stops at most 4096 bytes past the limit.
        if (out.size() > kMaxSourceBytes) return setError(error, path.string() + " is too large for a report descriptor");
    }
    // bad() tells a read error apart from the end of the file.
    if (in.bad()) return setError(error, "cannot read " + path.string());
    return true;
}

// Text such as "05 01 09 02 a1 01 ..." (spaces, commas, line breaks, optional 0x prefixes).
// A binary descriptor never looks like that: its first item's prefix byte is no printable hex digit.
bool decodeHexText(const std::string& text, std::vector<uint8_t>& out) {
    std::string digits;
    for (size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isxdigit(c)) {
            // "0x05" skips the 0 and the x, keeping 05; "0xa1,0x01" gives a1 01.
            if (c == '0' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
                ++i;
                continue;
            }
            digits.push_back(char(c));
        } else if (!(c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',')) {
            return false;
        }
    }
    // An odd digit count, as in "5 01", is not hex text, and the caller falls back to raw bytes.
    if (digits.empty() || digits.size() % 2 != 0) return false;
    out.clear();
    for (size_t i = 0; i < digits.size(); i += 2) out.push_back(uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return true;
}

bool isHidrawNode(const fs::path& path) {
    const std::string name = path.filename().string();
    // Needs at least one digit after "hidraw": hidraw alone or hidrawX is read as a file.
    if (name.rfind("hidraw", 0) != 0 || name.size() == 6) return false;
    if (!std::all_of(name.begin() + 6, name.end(), [](char c) { return c >= '0' && c <= '9'; })) return false;
    std::error_code ec;
    // Also true for a path that does not exist, which then fails on the sysfs read.
    return !fs::is_regular_file(path, ec);
}

}  // namespace

bool readDescriptorSource(const std::string& fileOrNode, std::vector<uint8_t>& out, std::string* error,
                          const std::string& sysfsRoot) {
    out.clear();
    const fs::path source(fileOrNode);
    std::string bytes;
    if (isHidrawNode(source)) {
        const fs::path sysfs = fs::path(sysfsRoot) / "class" / "hidraw" / source.filename() / "device" / "report_descriptor";
        // Replaces readWhole's message with one naming both the node and the sysfs file.
        if (!readWhole(sysfs, bytes, error)) return setError(error, "no report descriptor for " + fileOrNode + " (" + sysfs.string() + ")");
    } else if (!readWhole(source, bytes, error)) {
        return false;
    }
    if (bytes.empty()) return setError(error, fileOrNode + " is empty");
    // A failed decode leaves out empty, so the raw bytes are copied in instead.
    if (!decodeHexText(bytes, out)) out.assign(bytes.begin(), bytes.end());
    return true;
}

}  // namespace vizor
