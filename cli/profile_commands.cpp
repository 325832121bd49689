/*
 * Runs the profile subcommands that every device command shares. kProfileCommands is the one table
 * that drives the argument check, profileCommandNeedsDevice and the usage text. runProfileCommand
 * checks the subcommand and its exact argument count, then calls the ProfileStore operation. For
 * select and reset it calls the device hook instead when one is given. Each store result goes
 * through report, which prints notices and any refusal. After a zero status the whole profile list
 * is printed as JSON.
 */
#include "cli/profile_commands.h"

#include <optional>
#include <ostream>

#include "cli/json_output.h"
#include "cli/language_text.h"

namespace vizor::cli {
namespace {

// argumentCount is the exact number of words after the subcommand. needsDevice is what
// profileCommandNeedsDevice reports, and arguments and help feed only the usage text.
struct ProfileCommand {
    std::string_view name;
    std::string_view arguments;
    size_t argumentCount;
    bool needsDevice;
    std::string_view help;
};

constexpr ProfileCommand kProfileCommands[] = {
    {"list", "", 0, false, "the profiles, the selected one marked"},
    {"select", "N", 1, true, "switch the device to profile N (settings, macros, key table)"},
    {"add", "", 0, false, "a new profile from the defaults (selected at the next start)"},
    {"copy", "", 0, false, "a copy of the selected profile"},
    {"rename", "NAME", 1, false, "rename the selected profile"},
    {"delete", "", 0, false, "delete the selected profile (not the last one)"},
    {"import", "FILE", 1, false, "take over a profile file (JSON with \"profilename\" and \"profileUUID\")"},
    {"export", "FILE", 1, false, "write the selected profile to FILE (replacing it)"},
    {"reset", "", 0, true, "the selected profile back to the defaults, written to the device"},
    {"reset-all", "", 0, true, "reset, and the colour palette, music styles and keys of the device too"},
};

const ProfileCommand* findProfileCommand(std::string_view name) {
    for (const ProfileCommand& c : kProfileCommands)
        if (c.name == name)
            return &c;
    return nullptr;
}

Json::Value listJson(const ProfileStore& store) {
    Json::Value root(Json::objectValue);
    Json::Value list(Json::arrayValue);
    const auto ids = store.profileIds();
    for (size_t i = 0; i < store.names().size(); ++i) {
        Json::Value p(Json::objectValue);
        p["index"] = static_cast<int>(i);
        p["name"] = store.names()[i];
        // An entry gets an empty id when profileIds has fewer entries than names.
        p["id"] = i < ids.size() ? ids[i] : std::string();
        p["selected"] = static_cast<int>(i) == store.selectedIndex();
        list.append(p);
    }
    root["profiles"] = list;
    root["selected"] = store.selectedIndex();
    return root;
}

// The result of a store operation: notices, then the refusal or failure, if any.
int report(CliContext& context, std::string_view prefix, const StoreResult& result) {
    // Notices are printed even when the operation succeeded, always before any refusal line.
    for (const std::string& notice : result.notices)
        context.err << "vizorctl: " << notice << "\n";
    if (result.ok())
        return 0;
    // A message id is preferred over free error text. With neither, a generic line still explains
    // the status 1.
    if (!result.messageId.empty())
        context.err << prefix << ": " << messageLine(result.messageId) << "\n";
    else if (!result.error.empty())
        context.err << prefix << ": " << result.error << "\n";
    else
        context.err << prefix << ": nothing was changed\n";
    return 1;
}

std::optional<int> indexArgument(const std::string& text, int count) {
    // Allowing only up to four digits keeps stoi from overflowing, and a sign or space fails the
    // digit check. "0003" gives 3, and "5" with a count of 3 gives nothing.
    if (text.empty() || text.size() > 4 || text.find_first_not_of("0123456789") != std::string::npos)
        return std::nullopt;
    const int v = std::stoi(text);
    return v < count ? std::optional<int>(v) : std::nullopt;
}

}  // namespace

bool profileCommandNeedsDevice(const std::vector<std::string>& args) {
    const ProfileCommand* c = args.empty() ? nullptr : findProfileCommand(args[0]);
    return c && c->needsDevice;
}

std::string profileUsage(std::string_view prefix) {
    std::string out;
    for (const ProfileCommand& c : kProfileCommands) {
        std::string head = std::string(prefix) + " " + std::string(c.name);
        if (!c.arguments.empty())
            head += " " + std::string(c.arguments);
        // Pads each head to column 44 so the help texts line up; a longer head gets a single
        // space. "vizorctl mouse profile select N" is 31 characters, so it gets 13 spaces.
        out += "       " + head + std::string(head.size() < 44 ? 44 - head.size() : 1, ' ') + std::string(c.help) + "\n";
    }
    return out;
}

int runProfileCommand(CliContext& context, ProfileStore& store, const std::vector<std::string>& args,
                      const ProfileDeviceHooks& hooks, std::string_view prefix) {
    const ProfileCommand* c = args.empty() ? nullptr : findProfileCommand(args[0]);
    // args includes the subcommand itself, hence the +1. A known subcommand with the wrong count
    // names the argument words it expects.
    if (!c || args.size() != c->argumentCount + 1) {
        context.err << prefix << ": " << (c ? "\"" + args[0] + "\" takes " + std::string(c->arguments.empty() ? "no arguments" : c->arguments)
                                              : std::string("unknown command"))
                    << "\n"
                    << profileUsage(prefix);
        return 2;
    }
    const std::string& name = args[0];
    int status = 0;
    if (name == "list") {
        // Nothing to do beyond reading the list.
    } else if (name == "select") {
        const auto index = indexArgument(args[1], static_cast<int>(store.names().size()));
        if (!index) {
            context.err << prefix << ": N must be 0 to " << store.names().size() - 1 << "\n";
            return 2;
        }
        // A select hook replaces the store call entirely, since the device switch must select the
        // store entry too. Without a hook, only the files change.
        status = hooks.select ? hooks.select(*index) : report(context, prefix, store.selectProfile(*index));
    } else if (name == "add") {
        status = report(context, prefix, store.addProfile());
    } else if (name == "copy") {
        status = report(context, prefix, store.copyProfile());
    } else if (name == "rename") {
        if (args[1].empty()) {
            context.err << prefix << ": NAME must not be empty\n";
            return 2;
        }
        status = report(context, prefix, store.renameProfile(args[1]));
    } else if (name == "delete") {
        status = report(context, prefix, store.deleteProfile());
    } else if (name == "import") {
        status = report(context, prefix, store.importProfile(args[1]));
    } else if (name == "export") {
        status = report(context, prefix, store.exportProfile(args[1]));
    } else if (name == "reset") {
        // reset follows the same rule as select: the hook, if given, does all the work.
        status = hooks.reset ? hooks.reset() : report(context, prefix, store.resetProfile());
    } else if (name == "reset-all") {
        // reset-all has no files-only fallback, so it fails without the device hook.
        if (!hooks.resetAll) {
            context.err << prefix << ": reset-all needs the device\n";
            return 1;
        }
        status = hooks.resetAll();
    }
    // The list is printed only on success, and it shows the store after the change.
    if (status == 0)
        printJson(context.out, listJson(store));
    return status;
}

}  // namespace vizor::cli
