#pragma once

#include "platform/Clock.h"

// The machine's local clock.
class SystemClock final : public Clock {
public:
    QDate today() const override;
    int timeOfDaySeconds() const override;
    double secondsWithFractions() const override;
    QDateTime now() const override;
};
