#include "dispatch/HeldPort.h"

#include "platform/Clock.h"
#include "platform/serial/SerialControl.h"

#include <QElapsedTimer>
#include <cmath>

void HeldPort::open(SerialControl& control, const Clock& clock, bool waitForIt,
                    const std::function<bool()>& givenUp, const std::function<void()>& pause) {
    const qint64 waitMs = std::llround(Wait * 1000);
    const QDateTime lastTry = clock.now().addMSecs(waitMs);
    QElapsedTimer held;
    held.start();
    for (;;) {
        try {
            control.setPortOpen(true);
            return;
        } catch (const SerialError& error) {
            const bool waited = clock.now() >= lastTry || held.elapsed() >= waitMs;
            if (error.number() != SerialControl::comPortInUse || !waitForIt || waited || givenUp())
                throw;
        }
        pause();
    }
}
