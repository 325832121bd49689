#pragma once
// What the mouse and the keyboard share of a key download: its outcome, the outcome of a macro
// deletion, and the macro image written before the key table.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "input/macro_library.h"

namespace vizor {

struct KeyDownload {
    int macroResult = 0;      // writeMacros: 0, -1, n > 0
    bool keyTableSent = false;
    int keyResult = 0;        // the key table write: 1 when the sequence ran, 0 otherwise
    std::string messageId;    // what to tell the user, empty for nothing
};

struct MacroRemoval {
    bool ok = false;
    bool keysChanged = false;
    KeyDownload resend;  // when keysChanged
};

// Builds the image of `usedMacros` (device macro slot j holds macro usedMacros[j]) from the
// library and hands it to `send` when it fits `capacity` bytes. 0: sent, or nothing to send;
// -1: no image could be built; n > 0: the image is n - 1 four-byte events too large.
int writeMacroImage(MacroLibrary& macros, const std::vector<int>& usedMacros, uint64_t capacity,
                    const std::function<void(const std::vector<uint8_t>& image)>& send);

}  // namespace vizor
