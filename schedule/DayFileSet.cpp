/*
 * Names a date's four day files once, then picks among them by kind.
 */
#include "schedule/DayFileSet.h"

#include "schedule/DayFileNames.h"

DayFileSet DayFileSet::forDate(const QDate& date) {
    // Filled by position, so this order must match the struct's fields.
    return {DayFileNames::forDate(date, ScheduleKind::Once),
            DayFileNames::forDate(date, ScheduleKind::Weekly),
            DayFileNames::forDate(date, ScheduleKind::Monthly),
            DayFileNames::forDate(date, ScheduleKind::Yearly)};
}

// The reference points into this set and must not outlive it.
const QString& DayFileSet::forKind(ScheduleKind kind) const {
    switch (kind) {
    case ScheduleKind::Once:
        return OnceFileName;
    case ScheduleKind::Weekly:
        return WeeklyFileName;
    case ScheduleKind::Monthly:
        return MonthlyFileName;
    default:
        return YearlyFileName;
    }
}
