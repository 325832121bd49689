// vizor-udaru: start-up of the application.
#include <QApplication>

#include <iostream>

#include "app/program_options.h"
#include "app/single_instance.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    std::vector<std::string> arguments(argv + 1, argv + argc);
    const vizor::ProgramOptions options = vizor::parseProgramOptions(arguments);
    if (options.help || !options.error.empty()) {
        std::cerr << options.error << (options.error.empty() ? "" : "\n") << vizor::programUsage();
        return options.help ? 0 : 2;
    }
    vizor::SingleInstance instance(vizor::SingleInstance::defaultSocketPath());
    if (instance.claim() == vizor::SingleInstance::Role::second) {
        vizor::SingleInstance::sendTo(instance.socketPath(), {vizor::InstanceMessageKind::instance, 0, 1, {}});
        return 0;
    }
    return application.exec();
}
