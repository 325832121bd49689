/*
 * Builds the texts shown after macro downloads from language entries and result codes.
 */
#include "input/macro_messages.h"

#include <array>

namespace vizor {

std::string formatWithInteger(std::string_view text, long long value) {
    static constexpr std::array<std::string_view, 5> kConversions{"%ld", "%lld", "%d", "%i", "%u"};
    size_t best = std::string_view::npos;
    size_t length = 0;
    // The earliest conversion wins and only it is replaced: "%d of %d" with 3 gives "3 of %d", and
    // "Done" gives "Done 3".
    for (std::string_view c : kConversions) {
        const size_t at = text.find(c);
        if (at != std::string_view::npos && (at < best || (at == best && c.size() > length))) {
            best = at;
            length = c.size();
        }
    }
    std::string out;
    if (best == std::string_view::npos) {
        out.assign(text);
        out += " " + std::to_string(value);
        return out;
    }
    out.assign(text.substr(0, best));
    out += std::to_string(value);
    out.append(text.substr(best + length));
    return out;
}

std::string macroResultMessage(int result) {
    if (result == 0)
        return {};
    // -1 means the image failed; any other nonzero result is read as too large.
    return result == -1 ? kMacroImageFailedMessage : kMacroTooLargeMessage;
}

}  // namespace vizor
