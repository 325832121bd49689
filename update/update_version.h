#pragma once
// Version numbers of the update targets and how they are written: device firmware in
// hexadecimal ("V0107"), the application in decimal ("V10"), and the installed application
// version taken from its dotted text with every dot removed ("1.0.12" -> 1012).

#include <cstdint>
#include <string>
#include <string_view>

namespace vizor {

// "V%04x" (hexadecimal) or "V%d".
std::string versionText(uint32_t version, bool hexadecimal);
// The digits of text read in base 16 or 10, up to the first other character; 0 when none.
uint32_t parseVersionNumber(std::string_view text, bool hexadecimal);
// The dot rule: every "." removed, the rest read as a decimal number (0 when not a number).
uint32_t versionFromDottedText(std::string_view dotted);
// The version this program was built as (the project version, through the dot rule).
uint32_t installedVersion();
std::string_view installedVersionText();

}  // namespace vizor
