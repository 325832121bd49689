#pragma once
// "vizorctl DEVICE profile ...": the profile list of one device kind, shared by every device
// command. The store commands work on the files alone; select and the resets also reach the
// device through the hooks its command gives (an empty hook: that command is not offered).

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "cli/cli_command.h"
#include "profiles/profile_store.h"

namespace vizor::cli {

struct ProfileDeviceHooks {
    // Switches the device to entry index (selecting it in its store); returns the exit status
    // and says what went wrong on stderr.
    std::function<int(int index)> select;
    // "default_btn": the selected profile back to the delivered defaults, written to the device.
    std::function<int()> reset;
    // "device_reset_btn": reset, then the suite's shared files and the device's keys.
    std::function<int()> resetAll;
};

// Whether the sub-command (args[0]) needs the device (select, reset, reset-all).
bool profileCommandNeedsDevice(const std::vector<std::string>& args);

// args: what follows "profile". prefix: the command so far ("vizorctl mouse profile"), used in
// messages. Prints the profile list as JSON after every command that worked; 2 for bad
// arguments, 1 for a refusal (one stderr line with the message id and its English text) or a
// failed write.
int runProfileCommand(CliContext& context, ProfileStore& store, const std::vector<std::string>& args,
                      const ProfileDeviceHooks& hooks, std::string_view prefix);

// The usage lines, each starting with prefix.
std::string profileUsage(std::string_view prefix);

}  // namespace vizor::cli
