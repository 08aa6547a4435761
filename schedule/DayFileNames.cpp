/*
 * Builds a day file's name from just the date parts that recur for its kind, so dates sharing
 * those parts share the file.
 */
#include "schedule/DayFileNames.h"

namespace {

QString twoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

} // namespace

namespace DayFileNames {

QString forDate(const QDate& date, ScheduleKind kind) {
    const QString extension = QStringLiteral(".pdt");
    switch (kind) {
    case ScheduleKind::Once:
        return QStringLiteral("%1").arg(date.year(), 4, 10, QLatin1Char('0')) +
               twoDigits(date.month()) + twoDigits(date.day()) + extension;
    // A Friday gives 5 % 7 = 5, Fridays; a Sunday 7 % 7 = 0, Sundays.
    case ScheduleKind::Weekly:
        // QDate counts Monday = 1 ... Sunday = 7; the table starts with Sunday.
        return WeekdayFileNames.at(static_cast<std::size_t>(date.dayOfWeek() % 7)) + extension;
    case ScheduleKind::Monthly:
        // Not padded, unlike the other numbers: the 5th gives Day_5.pdt.
        return QStringLiteral("Day_%1").arg(date.day()) + extension;
    case ScheduleKind::Yearly:
        return twoDigits(date.month()) + twoDigits(date.day()) + extension;
    }
    return {};
}

} // namespace DayFileNames
