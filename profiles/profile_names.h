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
// Well-formed UTF-8 (no stray, overlong or surrogate sequences). Names that are not cannot be
// written to a profile file unchanged, so they are refused.
bool isValidUtf8(std::string_view text);

}  // namespace vizor
