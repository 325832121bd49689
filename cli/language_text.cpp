/*
 * Looks up the English text of a language text id by scanning XML language files as plain text
 * rather than parsing them. englishMessage lists lan_en.xml first, then every entry of the lan_en
 * folder, and asks findIn of each in turn, stopping at the first non-empty value. findIn finds the
 * id attribute, takes the value attribute before that element's "/>", and decodes the five XML
 * entities. messageLine formats the result as "id: text", or as the bare id when nothing is found.
 */
#include "cli/language_text.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "profiles/data_paths.h"

namespace vizor::cli {
namespace {

std::string unescape(std::string text) {
    static const std::pair<std::string_view, std::string_view> kEntities[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&amp;", "&"}};
    // &amp; comes last so that "&amp;lt;" becomes "&lt;" and not "<". Each search resumes after
    // the inserted text, so "&amp;amp;" yields "&amp;" and is not decoded again.
    for (const auto& [entity, plain] : kEntities)
        for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at + plain.size()))
            text.replace(at, entity.size(), plain);
    return text;
}

// The value of <Text id="ID" value="..."/> in one file.
std::string findIn(const std::filesystem::path& file, std::string_view id) {
    std::ifstream in(file);
    const std::string xml((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string key = "id=\"" + std::string(id) + "\"";
    const size_t at = xml.find(key);
    if (at == std::string::npos)
        return {};
    const size_t value = xml.find("value=\"", at);
    const size_t close = xml.find("/>", at);
    // A value attribute after this element's "/>" belongs to a later element, so the id counts as
    // having no value.
    if (value == std::string::npos || value > close)
        return {};
    // The offset 7 skips the seven characters of value=" to reach the first character of the text.
    const size_t end = xml.find('"', value + 7);
    return end == std::string::npos ? std::string() : unescape(xml.substr(value + 7, end - value - 7));
}

}  // namespace

std::string englishMessage(std::string_view id) {
    const std::filesystem::path languages = std::filesystem::path(dataDirectory()) / "languages";
    std::vector<std::filesystem::path> files{languages / "lan_en.xml"};
    // The error_code overload means a missing lan_en folder leaves only lan_en.xml to search
    // instead of throwing; the folder's entries come in the directory iterator's unspecified
    // order.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(languages / "lan_en", ec))
        files.push_back(entry.path());
    // An empty value is treated like a missing id, so the search goes on to the next file.
    for (const auto& file : files)
        if (std::string text = findIn(file, id); !text.empty())
            return text;
    return {};
}

std::string messageLine(std::string_view id) {
    const std::string text = englishMessage(id);
    return text.empty() ? std::string(id) : std::string(id) + ": " + text;
}

}  // namespace vizor::cli
