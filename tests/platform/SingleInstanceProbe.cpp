// A tiny program for the one-copy tests: it makes a SingleInstance under the
// name given and prints "primary" or "secondary" on its first line. A primary
// copy then prints "show" for every show request and runs until its standard
// input closes or it is killed; a secondary copy ends at once.
#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: single_instance_probe NAME\n", stderr);
        return 2;
    }
    SingleInstance instance(QString::fromLocal8Bit(argv[1]));
    std::puts(instance.isPrimary() ? "primary" : "secondary");
    std::fflush(stdout);
    if (!instance.isPrimary())
        return 0;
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
