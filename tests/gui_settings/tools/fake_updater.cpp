// Stands in for the external updater of a package: sends settings-relay frames (kind 2 of the
// instance socket) to the running suite. Usage: fake_updater SOCKET KIND:VALUE...
#include <QCoreApplication>

#include <cstdio>

#include "app/single_instance.h"

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: fake_updater SOCKET KIND:VALUE...\n");
        return 2;
    }
    const QString socket = QString::fromLocal8Bit(argv[1]);
    for (int i = 2; i < argc; ++i) {
        const QStringList parts = QString::fromLatin1(argv[i]).split(QLatin1Char(':'));
        if (parts.size() != 2) return 2;
        const vizor::InstanceMessage message{vizor::InstanceMessageKind::settingsRelay, parts[0].toLongLong(),
                                             parts[1].toLongLong(), {}};
        if (!vizor::SingleInstance::sendTo(socket, message)) return 1;
    }
    return 0;
}
