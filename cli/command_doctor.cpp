// vizorctl doctor [--json]: what stops a user, one line per finding; exit 0 when all is well.
#include <cstdlib>
#include <ostream>

#include "cli/cli_command.h"
#include "cli/doctor/doctor.h"
#include "logging/log.h"

namespace vizor::cli {

int runDoctor(CliContext& context, const std::vector<std::string>& args) {
    bool json = false;
    for (const std::string& a : args) {
        if (a == "--json") {
            json = true;
        } else if (a == "--help") {
            context.out << "usage: vizorctl doctor [--json]\n";
            return 0;
        } else {
            context.err << "vizorctl doctor: unknown argument \"" << a << "\"\n";
            return 2;
        }
    }
    // A report, not a trace: the packets of its questions are logged only where VIZOR_LOG asks.
    if (!std::getenv("VIZOR_LOG")) logging::off();
    doctor::System system = doctor::System::current();
    system.simulated = context.simulated;
    const std::vector<doctor::Finding> findings = doctor::runAll(system, context.backend);
    if (json) {
        context.out << doctor::formatJson(findings);
    } else {
        for (const doctor::Finding& f : findings) context.out << doctor::formatLine(f) << "\n";
    }
    return doctor::allWell(findings) ? 0 : 1;
}

}  // namespace vizor::cli
