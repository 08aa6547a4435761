#include "DayList.h"

#include "DayFileNames.h"
#include "RecordReader.h"
#include "RowList.h"
#include "platform/TimeOfDay.h"

#include <QFileInfo>
#include <vector>

namespace DayList {

int sortKey(const QString& timeText) {
    return TimeOfDay::secondsOfTimeText(timeText).value_or(24 * 3600);
}

void LoadItemsForDate(RowList& dayList, const QString& folder, const QDate& date) {
    QList<RowList::Row> rows;
    for (const ScheduleKind kind : AllScheduleKinds) {
        const QString path = folder + QLatin1Char('/') + DayFileNames::forDate(date, kind);
        if (!QFileInfo::exists(path))
            continue;
        RecordReader reader(path);
        while (!reader.atEnd()) {
            const auto record = reader.read();
            if (!record)
                break;
            QString time = record->first;
            // Once items show their time as "hh:mm"; a text that is no time stays as stored.
            if (kind == ScheduleKind::Once)
                time = TimeOfDay::normalise(time).value_or(time);
            rows.append(RowList::Row{static_cast<short>(kind), time, record->second});
        }
    }
    dayList.assign(std::move(rows));
    SortItemsByTime(dayList);
}

void SortItemsByTime(RowList& list) {
    const int n = list.count();
    if (n < 2)
        return;

    // The exchanges depend only on the times of day, so each text is
    // converted once and the exchanges are played on (key, row) pairs.
    std::vector<int> keys(static_cast<std::size_t>(n));
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        keys[std::size_t(i)] = sortKey(list.rows()[i].text);
        order[std::size_t(i)] = i;
    }
    bool moved = false;
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        int key = keys[i];
        int row = order[i];
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            if (key > keys[j]) {
                std::swap(key, keys[j]);
                std::swap(row, order[j]);
                moved = true;
            }
        }
        keys[i] = key;
        order[i] = row;
    }
    if (!moved)
        return;

    QList<RowList::Row> sorted;
    sorted.reserve(n);
    for (const int row : order)
        sorted.append(list.rows()[row]);
    const int selected = list.selected();
    list.assign(std::move(sorted));
    list.setSelected(selected);
}

} // namespace DayList
