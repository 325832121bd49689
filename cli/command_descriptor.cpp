// vizorctl descriptor FILE|/dev/hidrawN
#include <ostream>

#include "cli/cli_command.h"
#include "platform/descriptor_source.h"
#include "transport/descriptor_json.h"

namespace vizor::cli {

// Reads the descriptor bytes from a file or a hidraw node through readDescriptorSource, then
// decodes them to JSON. Returns 2 for a wrong argument count and 1 when reading or decoding fails.
int runDescriptor(CliContext& context, const std::vector<std::string>& args) {
    if (args.size() != 1) {
        context.err << "usage: vizorctl descriptor FILE|/dev/hidrawN\n";
        return 2;
    }
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readDescriptorSource(args[0], bytes, &error)) {
        context.err << "vizorctl descriptor: " << error << "\n";
        return 1;
    }
    std::string json = reportDescriptorToJson(bytes, &error);
    // An empty string is how the decoder reports failure; the reason is then in error.
    if (json.empty()) {
        context.err << "vizorctl descriptor: " << args[0] << ": " << error << "\n";
        return 1;
    }
    context.out << json;
    // json is not empty here, so back() is valid; a newline is added only when the JSON lacks a
    // final one.
    if (json.back() != '\n') context.out << "\n";
    return 0;
}

}  // namespace vizor::cli
