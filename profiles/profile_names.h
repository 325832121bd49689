#pragma once
// Comparing and checking profile names (UTF-8): equality without regard to letter case, and
// blankness after trimming white space.

#include <string_view>

namespace vizor {

// Equal when the texts agree letter by letter ignoring case (Latin, Greek and Cyrillic letters
// fold; other characters must match exactly). Invalid UTF-8 bytes compare as themselves.
bool sameNameIgnoringCase(std::string_view a, std::string_view b);
// Nothing but white space (ASCII, no-break and ideographic space).
bool isBlankName(std::string_view name);

}  // namespace vizor
