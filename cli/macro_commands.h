#pragma once
// What `vizorctl mouse` and `vizorctl keyboard` share of their keys: the macro commands over a
// device folder's macros, and the report of a key download (macros first, then the key table).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_command.h"
#include "devices/key_download.h"

namespace vizor::cli {

struct MacroCommandTarget {
    std::string_view prefix;  // "vizorctl mouse macro"
    std::string folder;       // the device's user folder (its "macro.config")
    // Deletes macro `index` with its key clean-up on the device, asking nothing when `yes`;
    // the exit status.
    std::function<int(int index, bool yes)> deleteWithKeys;
};

// args: "macro" list|show N|add|import FILE|export N FILE|rename N NAME|delete N [--yes].
int runMacroCommand(CliContext& context, const std::vector<std::string>& args, const MacroCommandTarget& target);
std::string_view macroCommandUsage();

// Says what a key download did (`prefix` names the command, `device` the device); the exit
// status: 1 when the macros did not fit, no image could be built or the device refused.
int reportKeyDownload(CliContext& context, std::string_view prefix, std::string_view device,
                      const KeyDownload& result, int lastWriteResult);

}  // namespace vizor::cli
