#pragma once
// vizorctl mouse key|key-download|macro|recoil|profile: the mouse's button assignments, macros,
// recoil patterns and profiles, done by the same device object and files the page uses.

#include <string>
#include <vector>

#include <json/value.h>

#include "cli/cli_command.h"

namespace vizor {
class CPellwickMouseDevice;
}

namespace vizor::cli {

bool isMouseKeysCommand(const std::string& name);
int runMouseKeys(CliContext& context, const std::vector<std::string>& args);
// Each button's slot, assignment, default and label (for "mouse show").
Json::Value buttonsJson(const CPellwickMouseDevice& mouse);
// Usage lines of these commands.
std::string mouseKeysUsage();

}  // namespace vizor::cli
