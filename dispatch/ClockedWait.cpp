#include "dispatch/ClockedWait.h"

#include "platform/Clock.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// A wait also ends after this much monotonic time beyond its length.
constexpr qint64 ClockSlackMs = 1000;

} // namespace

ClockedWait::ClockedWait(const Clock& clock) : m_clock(clock) {
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
}

bool ClockedWait::until(const std::function<bool()>& done, double seconds) {
    const qint64 length = static_cast<qint64>(std::llround(seconds * 1000));
    const QDateTime deadline = m_clock.now().addMSecs(length);
    const qint64 limit = length + ClockSlackMs;
    QElapsedTimer watch;
    watch.start();
    for (;;) {
        if (done())
            return true;
        const qint64 byClock = m_clock.now().msecsTo(deadline);
        const qint64 byWatch = limit - watch.elapsed();
        if (byClock <= 0 || byWatch <= 0)
            return false;
        // One millisecond late rather than early, so the moment is past on waking.
        m_wake.start(static_cast<int>(std::min<qint64>(std::min(byClock, byWatch) + 1, INT_MAX)));
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_wake.stop();
    }
}
