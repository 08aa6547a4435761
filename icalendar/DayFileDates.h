#pragma once

#include "schedule/ScheduleKind.h"

#include <QDate>
#include <QString>
#include <optional>

// The kind and first date of a day file, read from its name: the date of a
// Once file, and for the others the first date from 1 January 2000 on that
// the file applies to (a leap year, and a January of 31 days, so 29 February
// and the 31st have one too). An iCalendar event of a recurring item starts
// there; the same name always gives the same date, so an export of the same
// items always says the same.
struct DayFileDate {
    ScheduleKind kind = ScheduleKind::Once;
    QDate first;

    // Only the names the program itself gives ("20240315.pdt", "Fridays.pdt",
    // "Day_15.pdt", "0315.pdt"); Temp.pdt and any other name give nothing.
    static std::optional<DayFileDate> ofFileName(const QString& fileName);
};
