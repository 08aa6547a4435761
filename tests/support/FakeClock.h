#pragma once

#include "platform/Clock.h"

// A clock that stands still until a test moves it.
class FakeClock final : public Clock {
public:
    FakeClock(QDate date = QDate(2026, 1, 5), double secondsSinceMidnight = 0)
        : m_date(date), m_seconds(secondsSinceMidnight) {}

    void set(QDate date, double secondsSinceMidnight) {
        m_date = date;
        m_seconds = secondsSinceMidnight;
    }
    void setTime(int hours, int minutes, int seconds = 0) {
        m_seconds = hours * 3600 + minutes * 60 + seconds;
    }
    // Moves time on, rolling over to the next day at midnight.
    void advance(double seconds) {
        m_seconds += seconds;
        while (m_seconds >= 86400) {
            m_seconds -= 86400;
            m_date = m_date.addDays(1);
        }
    }

    QDate today() const override { return m_date; }
    int timeOfDaySeconds() const override { return static_cast<int>(m_seconds); }
    double secondsWithFractions() const override { return m_seconds; }

private:
    QDate m_date;
    double m_seconds;
};
