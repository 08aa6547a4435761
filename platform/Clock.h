#pragma once

#include <QDate>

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
};
