#pragma once

#include "tests/support/FakeClock.h"

#include <QTimer>

// Moves a fake clock on from the event loop, a step every millisecond, so the
// modem dialogue's long waits pass in a fraction of the real time.
class ClockDriver {
public:
    ClockDriver(FakeClock& clock, double secondsPerTick) {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [&clock, secondsPerTick] { clock.advance(secondsPerTick); });
        m_timer.start();
    }

private:
    QTimer m_timer;
};
