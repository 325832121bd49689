// vizorctl list [--supported-only]
#include <cstdio>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/interface_probe.h"

namespace vizor::cli {

namespace {

// Formats a 16-bit ID as four lower-case hex digits with leading zeros, e.g. 0x1a2 becomes "01a2";
// the five characters this writes fit the eight-byte buffer.
std::string hex4(uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "%04x", value);
    return text;
}

// Builds one line per interface. The line stops at the first thing not known: after the IDs when
// the interface could not be opened, and after the usage when no slot-table row matched.
std::string describe(const ProbedInterface& p) {
    std::string line = p.path + "  " + hex4(p.vendorId) + ":" + hex4(p.productId) + "  mi " +
                       std::to_string(p.interfaceNumber) + " col " + std::to_string(p.collectionNumber) + "  ";
    if (!p.opened) return line + "cannot be opened";
    line += "usage " + hex4(p.usagePage) + ":" + hex4(p.usage) + "  ";
    if (p.slotRow < 0) return line + "-";
    // slotRow is non-negative here, so it is used directly as the index into kSlotTable.
    const SlotRow& row = kSlotTable[static_cast<size_t>(p.slotRow)];
    return line + "slot " + std::to_string(p.slotRow) + ": " + std::string(kindName(row.kind)) +
           (row.role == kRoleCommand ? " command" : " notification");
}

}  // namespace

// Exit status is 2 for an unknown argument, 1 when probing fails or --supported-only finds nothing
// supported, and 0 otherwise.
int runList(CliContext& context, const std::vector<std::string>& args) {
    bool supportedOnly = false;
    for (const std::string& a : args) {
        if (a == "--supported-only") {
            supportedOnly = true;
        } else {
            context.err << "vizorctl list: unknown argument \"" << a << "\"\n";
            return 2;
        }
    }
    std::vector<ProbedInterface> interfaces;
    if (!probeInterfaces(context.backend, interfaces)) {
        context.err << "vizorctl list: the HID interfaces could not be listed\n";
        return 1;
    }
    int supported = 0;
    for (const ProbedInterface& p : interfaces) {
        // This count only matters for the exit status under --supported-only.
        if (p.slotRow >= 0) ++supported;
        // A device of ours that cannot be opened is worth a word: usually missing access rights.
        if (!p.opened && slotRowHasPathValues(p.vendorId, p.productId, p.interfaceNumber, p.collectionNumber))
            context.err << "vizorctl list: " << p.path << " looks supported but cannot be opened (access rights?)\n";
        if (!supportedOnly || p.slotRow >= 0) context.out << describe(p) << "\n";
    }
    // Under --supported-only an empty result prints nothing and shows only in exit status 1.
    if (!supportedOnly && interfaces.empty()) context.out << "no HID interfaces present\n";
    return supportedOnly && supported == 0 ? 1 : 0;
}

}  // namespace vizor::cli
