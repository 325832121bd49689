#pragma once
// What the user is told after a macro download: "message_text_7" when the image could not be
// made, and "message_text_16" with the number of events too many (plus one).

#include <string>
#include <string_view>

namespace vizor {

inline constexpr const char* kMacroImageFailedMessage = "message_text_7";
inline constexpr const char* kMacroTooLargeMessage = "message_text_16";
inline constexpr const char* kMacroInUseMessage = "message_text_2";
inline constexpr const char* kDeleteMacroMessage = "message_text_4";

// The text of a language entry with its one integer conversion ("%d", "%i", "%u", "%ld")
// replaced by value. Nothing else of the text is interpreted, so a translation cannot make the
// program read arguments it was not given; a text without a conversion gets the value appended.
std::string formatWithInteger(std::string_view text, long long value);

// The message id for a macro download result (empty for 0: nothing to say).
std::string macroResultMessage(int result);

}  // namespace vizor
