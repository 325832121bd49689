/*
 * Finds device entries in a profile document, checks names read from documents before they are
 * used as file names, and pulls a string member out of text that no longer parses.
 */
#include "profiles/profile_document.h"

#include <json/reader.h>

#include "profiles/json_access.h"

namespace vizor {

const Json::Value& deviceEntryOf(const Json::Value& document, int deviceIndex) {
    static const Json::Value none;
    const Json::Value& value = json::element(json::arrayMember(document, "Device"), deviceIndex);
    // A shared static null is returned by reference, so callers never hold a reference to a
    // temporary.
    return value.isObject() ? value : none;
}

void putDeviceEntry(Json::Value& document, int deviceIndex, const Json::Value& value) {
    if (deviceIndex < 0) return;
    Json::Value& devices = json::writableArray(document, "Device");
    // Indexing past the end extends the array with nulls: index 3 in a one-element array leaves
    // elements 1 and 2 null.
    devices[static_cast<Json::ArrayIndex>(deviceIndex)] = value;
}

bool isPlainFileName(std::string_view name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string_view::npos &&
           name.find('\\') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

std::string salvageTextMember(std::string_view text, std::string_view key) {
    std::string quoted = "\"" + std::string(key) + "\"";
    std::size_t at = text.find(quoted);
    if (at == std::string_view::npos) return {};
    at += quoted.size();
    auto skipSpace = [&] {
        while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\n' || text[at] == '\r')) ++at;
    };
    skipSpace();
    if (at >= text.size() || text[at] != ':') return {};
    ++at;
    skipSpace();
    if (at >= text.size() || text[at] != '"') return {};
    std::size_t end = at + 1;
    while (end < text.size() && text[end] != '"') end += text[end] == '\\' ? 2 : 1;
    if (end >= text.size()) return {};
    // The string with its quotes is itself a JSON document: the reader undoes the escapes.
    Json::Value value;
    Json::Reader reader;
    // Example: for "Name" : "A\"B" the literal is "A\"B" with its quotes, which parses to A"B.
    std::string_view literal = text.substr(at, end - at + 1);
    if (!reader.parse(literal.data(), literal.data() + literal.size(), value, false) || !value.isString()) return {};
    return value.asString();
}

}  // namespace vizor
