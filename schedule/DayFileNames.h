#pragma once

#include "schedule/ScheduleKind.h"

#include <QDate>
#include <QString>
#include <array>

// The names of the files that hold the items of a date, one per kind, in
// the program's folder: "20240315.pdt", "Fridays.pdt", "Day_15.pdt", "0315.pdt".
namespace DayFileNames {

// Weekly file names, index weekday - 1 with 1 = Sunday.
inline const std::array<QString, 7> WeekdayFileNames = {
    QStringLiteral("Sundays"),    QStringLiteral("Mondays"),   QStringLiteral("Tuesdays"),
    QStringLiteral("Wednesdays"), QStringLiteral("Thursdays"), QStringLiteral("Fridays"),
    QStringLiteral("Saturdays")};

// The scratch file of the rewrites.
inline const QString TempFileName = QStringLiteral("Temp.pdt");
// The lock every copy of the program takes around an edit of the folder's
// day files, so only one of them changes them (and uses Temp.pdt) at a time.
inline const QString LockFileName = QStringLiteral("DayFiles.lock");

QString forDate(const QDate& date, ScheduleKind kind);

} // namespace DayFileNames
