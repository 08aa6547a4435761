#pragma once

#include "platform/Timer.h"
#include "tests/support/FakeClock.h"

#include <cmath>

// A timer that keeps time by a fake clock: when the test moves the clock on
// through advance(), it ticks each time a whole interval has passed since it
// was switched on, its interval was set (which restarts a running QTimer) or
// it last ticked. tick() makes it tick at once, as FakeTimer's does.
class ClockedTimer final : public Timer {
public:
    explicit ClockedTimer(FakeClock& clock) : m_clock(clock) {}

    int Interval() const override { return m_interval; }
    void setInterval(int milliseconds) override {
        m_interval = milliseconds;
        m_from = now();
    }
    bool Enabled() const override { return m_enabled; }
    void setEnabled(bool on) override {
        if (on && !m_enabled)
            m_from = now();
        m_enabled = on;
    }
    void setTimerHandler(std::function<void()> handler) override { m_handler = std::move(handler); }

    void tick() {
        if (m_enabled && m_handler)
            m_handler();
    }
    // Moves the clock on one millisecond at a time, ticking when an interval is over.
    void advance(int milliseconds) {
        for (int step = 0; step < milliseconds; ++step) {
            m_clock.advance(0.001);
            if (m_enabled && now() - m_from >= m_interval) {
                m_from = now();
                tick();
            }
        }
    }

private:
    // The clock in whole milliseconds, days counted.
    qint64 now() const {
        return m_clock.today().toJulianDay() * 86'400'000 +
               std::llround(m_clock.secondsWithFractions() * 1000);
    }

    FakeClock& m_clock;
    int m_interval = 0;
    bool m_enabled = false;
    qint64 m_from = 0; // when the running interval began
    std::function<void()> m_handler;
};
