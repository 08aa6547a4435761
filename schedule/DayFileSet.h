#pragma once

#include "schedule/ScheduleKind.h"

#include <QDate>
#include <QString>

// The four day files that hold the items of one date: OnceFileName,
// WeeklyFileName, MonthlyFileName and YearlyFileName. The main window
// rebuilds them on every date change; the item dialogs read them.
struct DayFileSet {
    QString OnceFileName;    // "20240315.pdt"
    QString WeeklyFileName;  // "Fridays.pdt"
    QString MonthlyFileName; // "Day_15.pdt"
    QString YearlyFileName;  // "0315.pdt"

    static DayFileSet forDate(const QDate& date);
    // The file of a kind; any value beyond Monthly gives the Yearly file.
    const QString& forKind(ScheduleKind kind) const;

    bool operator==(const DayFileSet&) const = default;
};
