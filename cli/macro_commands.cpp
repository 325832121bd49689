/*
 * Runs the macro subcommands shared by the mouse and keyboard commands, and reports on a key
 * download. runMacroCommand checks the subcommand and its argument count against a table, opens
 * the folder's MacroLibrary, finishes any pending deletion, and checks N for the commands that
 * take one. It then performs the operation and prints the macro list as JSON after each change
 * that succeeded; show prints that macro's events instead. Usage errors exit with 2, refusals and
 * failed copies with 1. Deletion goes through the target's deleteWithKeys callback.
 */
#include "cli/macro_commands.h"

#include <algorithm>
#include <optional>
#include <ostream>

#include "cli/interface_probe.h"
#include "cli/json_output.h"
#include "cli/key_function_args.h"
#include "cli/language_text.h"
#include "input/macro_deletion.h"
#include "input/macro_library.h"
#include "input/macro_messages.h"
#include "transport/result_codes.h"

namespace vizor::cli {
namespace {

Json::Value macroListJson(const MacroLibrary& macros) {
    Json::Value list(Json::arrayValue);
    for (int i = 0; i < macros.count(); ++i) {
        Json::Value m(Json::objectValue);
        m["index"] = i;
        m["name"] = macros.macros()[static_cast<size_t>(i)].name;
        m["guid"] = macros.macros()[static_cast<size_t>(i)].guid;
        list.append(m);
    }
    Json::Value root(Json::objectValue);
    root["macros"] = list;
    return root;
}

int macroRefused(CliContext& context, std::string_view prefix, const MacroResult& r) {
    // A refusal without a message id still gets a line, so the user is never left without a
    // reason.
    context.err << prefix << ": " << (r.messageId.empty() ? "nothing was changed" : messageLine(r.messageId)) << "\n";
    return 1;
}

}  // namespace

std::string_view macroCommandUsage() { return "list|show N|add|import FILE|export N FILE|rename N NAME|delete N [--yes]"; }

int reportKeyDownload(CliContext& context, std::string_view prefix, std::string_view device,
                      const KeyDownload& result, int lastWriteResult) {
    // A positive macroResult stops the report: the number is put into the English text of the
    // too-large message, and the status is 1 because no key table went out.
    if (result.macroResult > 0) {
        context.err << prefix << ": " << kMacroTooLargeMessage << ": "
                    << formatWithInteger(englishMessage(kMacroTooLargeMessage), result.macroResult)
                    << " (the key table was not sent)\n";
        return 1;
    }
    if (result.macroResult == -1)
        context.err << prefix << ": " << messageLine(kMacroImageFailedMessage) << "\n";
    // The key table counts as refused when it was not sent or when the last write did not return
    // kOk.
    if (!result.keyTableSent || lastWriteResult != kOk) {
        context.err << prefix << ": the " << device << " did not take the key table: " << resultText(lastWriteResult)
                    << "\n";
        return 1;
    }
    return result.macroResult == -1 ? 1 : 0;
}

int runMacroCommand(CliContext& context, const std::vector<std::string>& args, const MacroCommandTarget& target) {
    const std::string sub = args.size() > 1 ? args[1] : "";
    struct Shape {
        std::string_view name;
        size_t min, max;
    };
    // min and max count the arguments after the subcommand; delete allows a second one, which must
    // be "--yes".
    static constexpr Shape kShapes[] = {{"list", 0, 0},   {"show", 1, 1},   {"add", 0, 0},   {"import", 1, 1},
                                        {"export", 2, 2}, {"rename", 2, 2}, {"delete", 1, 2}};
    const Shape* shape = nullptr;
    // Subcommand names are unique, so the last matching entry is the only one. An unknown name
    // leaves shape null.
    for (const Shape& s : kShapes)
        shape = s.name == sub ? &s : shape;
    // args[0] is "macro" and args[1] the subcommand. For "macro delete 3 --yes", given is 2,
    // within delete's 1 to 2, and args[3] is "--yes".
    const size_t given = args.size() >= 2 ? args.size() - 2 : 0;
    if (!shape || given < shape->min || given > shape->max || (sub == "delete" && given == 2 && args[3] != "--yes")) {
        context.err << target.prefix << ": expected " << macroCommandUsage() << "\n";
        return 2;
    }
    MacroLibrary macros(target.folder);
    // Any pending deletion is finished before the count is read, so N is checked against the list
    // as it will be.
    finishPendingMacroDeletion(macros);
    std::optional<int> index;
    if (sub == "show" || sub == "export" || sub == "rename" || sub == "delete") {
        // Clamping max to 0 keeps the range valid for an empty library; the count check below
        // still rejects every N in that case.
        index = keyargs::number(args[2], 0, std::max(macros.count() - 1, 0));
        if (!index || macros.count() == 0) {
            context.err << target.prefix << ": N must be a macro number (0 to " << macros.count() - 1 << ")\n";
            return 2;
        }
    }
    if (sub == "show") {
        Json::Value root(Json::objectValue);
        root["index"] = *index;
        root["name"] = macros.macros()[static_cast<size_t>(*index)].name;
        Json::Value events(Json::arrayValue);
        for (const MacroEvent& e : macros.events(*index))
            events.append(macroEventToJson(e, true));
        root["events"] = events;
        printJson(context.out, root);
        return 0;
    }
    if (sub == "add" || sub == "import") {
        const MacroResult r = sub == "add" ? macros.add() : macros.importFile(args[2]);
        if (!r.ok)
            return macroRefused(context, target.prefix, r);
        // A new macro is given an empty event list, saved at the index the add reported.
        if (sub == "add")
            macros.saveEvents(r.index, {});
    } else if (sub == "export") {
        if (!macros.exportFile(*index, args[3])) {
            context.err << target.prefix << ": could not copy the macro to " << args[3] << "\n";
            return 1;
        }
    } else if (sub == "rename") {
        const MacroResult r = macros.rename(*index, args[3]);
        if (!r.ok)
            return macroRefused(context, target.prefix, r);
    } else if (sub == "delete") {
        // given == 2 can only mean "--yes" was passed, so the callback is told not to ask. A
        // non-zero status is returned unchanged.
        if (int status = target.deleteWithKeys(*index, given == 2); status)
            return status;
        // The deletion happened through the callback rather than this library object, so its list
        // is reread before it is printed.
        macros.reload();
    }
    printJson(context.out, macroListJson(macros));
    return 0;
}

}  // namespace vizor::cli
