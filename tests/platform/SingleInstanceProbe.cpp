// A tiny program for the one-copy tests: it makes a SingleInstance under the
// name given (with the role given, asking the running copy only who it is
// when "query" follows) and prints "primary" or "secondary" on its first
// line. A primary copy then prints "show" for every show request and runs
// until its standard input closes or it is killed; a secondary copy prints
// "running PID ROLE" as the running copy told it and ends at once.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 2 || argc > 4) {
        std::fputs("usage: single_instance_probe NAME [ROLE [query]]\n", stderr);
        return 2;
    }
    const QString role = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto request = argc > 3 && QByteArray(argv[3]) == "query" ? SingleInstance::Request::Query
                                                                    : SingleInstance::Request::Show;
    SingleInstance instance(QString::fromLocal8Bit(argv[1]), role, request);
    std::puts(instance.isPrimary() ? "primary" : "secondary");
    std::fflush(stdout);
    if (!instance.isPrimary()) {
        std::printf("running %lld %s\n", static_cast<long long>(instance.runningProcessId()),
                    instance.runningRole().toLocal8Bit().constData());
        return 0;
    }
    QObject::connect(&instance, &SingleInstance::showRequested, [] {
        std::puts("show");
        std::fflush(stdout);
    });
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[64];
        if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
            app.quit();
    });
    return app.exec();
}
