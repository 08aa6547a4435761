#include "scheduler/DueItems.h"

#include "platform/TimeOfDay.h"
#include "schedule/DayList.h"
#include "schedule/RowList.h"

#include <QTime>
#include <QTimeZone>
#include <algorithm>

namespace {

// A time of day that the date skips comes out moved on by the gap; it falls
// due at the end of the gap instead, the first moment after it.
QDateTime dueMoment(const QDate& date, int secondsOfDay) {
    const QTime time = QTime::fromMSecsSinceStartOfDay(secondsOfDay * 1000);
    const QDateTime moment(date, time);
    if (moment.time() == time)
        return moment;
    const QTimeZone::OffsetData change = QTimeZone::systemTimeZone().previousTransition(moment);
    return change.atUtc.isValid() ? change.atUtc.toLocalTime() : moment;
}

} // namespace

QList<DueItem> DueItems::between(const QString& folder, const QDateTime& after,
                                 const QDateTime& until) {
    QList<DueItem> items;
    if (!after.isValid() || !until.isValid() || until <= after)
        return items;
    const QDate last = until.date();
    const QDate first = std::max(after.date(), last.addDays(1 - MaxDays));
    RowList dayList;
    for (QDate date = first; date <= last; date = date.addDays(1)) {
        DayList::LoadItemsForDate(dayList, folder, date);
        for (int number = 1; number <= dayList.count(); ++number) {
            const RowList::Row& row = dayList.row(number);
            const std::optional<int> seconds = TimeOfDay::secondsOfTimeText(row.text);
            if (!seconds)
                continue; // not a time: never paged
            const QDateTime due = dueMoment(date, *seconds);
            if (due > after && due <= until)
                items.append({due, row.text, row.subItem, row.recipients});
        }
    }
    // The list of each date is in time order already; the sort keeps a
    // moment the spring gap moved in its place.
    std::stable_sort(items.begin(), items.end(),
                     [](const DueItem& a, const DueItem& b) { return a.due < b.due; });
    return items;
}
