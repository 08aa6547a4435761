#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <algorithm>

// The clock the program reads: today's date and the time of day. Passed in
// wherever time matters so tests can drive it.
class Clock {
public:
    virtual ~Clock() = default;

    virtual QDate today() const = 0;
    // Seconds since midnight, whole seconds (0 to 86399).
    virtual int timeOfDaySeconds() const = 0;
    // Seconds since midnight with fractions, for the short modem waits.
    virtual double secondsWithFractions() const = 0;

    // The moment now in local time, with its offset from UTC: what records
    // of when something happened keep. Composed here from the date and the
    // time of day, which cannot tell the two moments of the hour a change
    // to winter time repeats apart; the system clock reads the moment itself.
    virtual QDateTime now() const {
        const double seconds = std::clamp(secondsWithFractions(), 0.0, 86399.999);
        return QDateTime(today(),
                         QTime::fromMSecsSinceStartOfDay(static_cast<int>(seconds * 1000)));
    }
};
