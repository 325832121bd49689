#pragma once
// Parsing a key function of vizorctl's key commands (mouse and keyboard): "default", "button
// left", "keyboard ctrl+c", "macro 2 loop 1", ... to the key record the key panel would make.

#include <optional>
#include <string>
#include <vector>

#include "profiles/key_record.h"

namespace vizor::cli::keyargs {

struct ParsedKeyFunction {
    std::optional<KeyRecord> record;  // nothing: the key's default
    std::string error;                // empty when it parsed
};

// a[0] is the function, the rest its arguments. The keyboard has no DPI or recoil functions.
ParsedKeyFunction parseKeyFunction(const std::vector<std::string>& a, bool keyboard);

std::string lower(std::string text);
// A decimal number in min ... max.
std::optional<int> number(const std::string& text, int min, int max);

}  // namespace vizor::cli::keyargs
