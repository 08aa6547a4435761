// The floor of a program that schedules without a display: a bare
// QCoreApplication whose event loop wakes once a second on a precise timer,
// as the headless schedule's does, and nothing else. It says on standard
// error when its event loop first runs (startup_footprint.py waits for that
// line) and runs until it is ended by a signal.
#include <QCoreApplication>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setInterval(1000);
    int ticks = 0;
    QObject::connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
    timer.start();
    QTimer::singleShot(0, [] {
        std::fputs("tq-core-floor: event loop running\n", stderr);
        std::fflush(stderr);
    });
    return app.exec();
}
