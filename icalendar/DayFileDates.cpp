#include "icalendar/DayFileDates.h"

#include "schedule/DayFileNames.h"

#include <QRegularExpression>

namespace {

const QDate Epoch(2000, 1, 1);

// The first date on or after the epoch whose day file of `kind` is `fileName`.
std::optional<QDate> firstDate(ScheduleKind kind, const QString& fileName) {
    static const QRegularExpression once(QStringLiteral("^([0-9]{4})([0-9]{2})([0-9]{2})\\.pdt$"));
    static const QRegularExpression monthly(QStringLiteral("^Day_([1-9][0-9]?)\\.pdt$"));
    static const QRegularExpression yearly(QStringLiteral("^([0-9]{2})([0-9]{2})\\.pdt$"));
    QDate date;
    switch (kind) {
    case ScheduleKind::Once:
        if (const auto m = once.match(fileName); m.hasMatch())
            date = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        break;
    case ScheduleKind::Weekly:
        for (int offset = 0; offset < 7; ++offset) {
            if (DayFileNames::forDate(Epoch.addDays(offset), kind) == fileName)
                date = Epoch.addDays(offset);
        }
        break;
    case ScheduleKind::Monthly:
        if (const auto m = monthly.match(fileName); m.hasMatch())
            date = QDate(Epoch.year(), 1, m.captured(1).toInt());
        break;
    case ScheduleKind::Yearly:
        if (const auto m = yearly.match(fileName); m.hasMatch())
            date = QDate(Epoch.year(), m.captured(1).toInt(), m.captured(2).toInt());
        break;
    }
    // The name must be the one the program gives that date ("Day_05.pdt" is not).
    if (!date.isValid() || DayFileNames::forDate(date, kind) != fileName)
        return std::nullopt;
    return date;
}

} // namespace

std::optional<DayFileDate> DayFileDate::ofFileName(const QString& fileName) {
    for (const ScheduleKind kind : AllScheduleKinds) {
        if (const auto date = firstDate(kind, fileName))
            return DayFileDate{kind, *date};
    }
    return std::nullopt;
}
