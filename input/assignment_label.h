#pragma once
// The text that names a key's assignment in the device views: table labels by language text
// id, turned into text by the caller's lookup, and macro names as they stand.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "profiles/key_record.h"

namespace vizor::keys {

enum class KeyDeviceKind { mouse, keyboard };

// Text of a language text id.
using TextLookup = std::function<std::string(std::string_view textId)>;
// The English texts of the key tables (the id itself when the tables do not know it).
TextLookup englishLookup();

// Shown for assignment types the program does not know.
inline constexpr std::string_view kUnknownTypeLabel = "关闭";

std::string assignmentLabel(const KeyRecord& record, KeyDeviceKind kind, const std::vector<std::string>& macroNames,
                            const TextLookup& text);

}  // namespace vizor::keys
