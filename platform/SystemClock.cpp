#include "platform/SystemClock.h"

#include <QDateTime>

QDate SystemClock::today() const {
    return QDate::currentDate();
}

int SystemClock::timeOfDaySeconds() const {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000;
}

double SystemClock::secondsWithFractions() const {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

QDateTime SystemClock::now() const {
    return QDateTime::currentDateTime();
}
