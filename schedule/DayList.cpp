#include "DayList.h"

#include "DayFileNames.h"
#include "ExchangeOrder.h"
#include "RecordReader.h"
#include "RowList.h"
#include "platform/TimeOfDay.h"

#include <QFileInfo>
#include <vector>

namespace {

// The time of day of a text written "hh:mm", the form the editors store,
// without the general parser; nothing for any other text.
std::optional<int> secondsOfHhMm(const QString& text) {
    if (text.size() != 5 || text[2] != QLatin1Char(':'))
        return std::nullopt;
    int digits[4] = {};
    const qsizetype at[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const char16_t c = text[at[i]].unicode();
        if (c < u'0' || c > u'9')
            return std::nullopt;
        digits[i] = c - u'0';
    }
    const int hours = digits[0] * 10 + digits[1];
    const int minutes = digits[2] * 10 + digits[3];
    if (hours > 23 || minutes > 59)
        return std::nullopt;
    return hours * 3600 + minutes * 60;
}

// Puts the rows in the order the exchange sort of their keys leaves them;
// false, with the rows untouched, when no row would move.
bool orderByExchanges(QList<RowList::Row>& rows, std::vector<int>& keys) {
    // Keys are whole minutes in seconds: in minutes they span fewer values,
    // which keeps the grouping by key small.
    for (int& key : keys)
        key /= 60;
    const std::vector<int> order = ExchangeOrder::of(keys);
    bool moved = false;
    for (std::size_t i = 0; i < order.size() && !moved; ++i)
        moved = order[i] != int(i);
    if (!moved)
        return false;
    QList<RowList::Row> sorted;
    sorted.reserve(rows.size());
    if (rows.isDetached()) {
        for (const int row : order)
            sorted.append(std::move(rows[row]));
    } else {
        for (const int row : order)
            sorted.append(std::as_const(rows)[row]);
    }
    rows = std::move(sorted);
    return true;
}

} // namespace

namespace DayList {

int sortKey(const QString& timeText) {
    if (const auto seconds = secondsOfHhMm(timeText))
        return *seconds;
    return TimeOfDay::secondsOfTimeText(timeText).value_or(24 * 3600);
}

void LoadItemsForDate(RowList& dayList, const QString& folder, const QDate& date) {
    QList<RowList::Row> rows;
    std::vector<int> keys;
    for (const ScheduleKind kind : AllScheduleKinds) {
        const QString path = folder + QLatin1Char('/') + DayFileNames::forDate(date, kind);
        if (!QFileInfo::exists(path))
            continue;
        RecordReader reader(path);
        while (!reader.atEnd()) {
            auto record = reader.read();
            if (!record)
                break;
            QString time = std::move(record->first);
            // Once items show their time as "hh:mm"; a text that is no time stays as stored.
            if (kind == ScheduleKind::Once && !secondsOfHhMm(time))
                time = TimeOfDay::normalise(time).value_or(time);
            keys.push_back(sortKey(time));
            rows.append(
                RowList::Row{static_cast<short>(kind), std::move(time), std::move(record->second)});
        }
    }
    // The rows are sorted before they reach the list, so views see one reset.
    orderByExchanges(rows, keys);
    dayList.assign(std::move(rows));
}

void SortItemsByTime(RowList& list) {
    if (list.count() < 2)
        return;
    // The exchanges depend only on the times of day: each text is converted once.
    std::vector<int> keys;
    keys.reserve(std::size_t(list.count()));
    for (const RowList::Row& row : list.rows())
        keys.push_back(sortKey(row.text));
    QList<RowList::Row> rows = list.rows();
    if (!orderByExchanges(rows, keys))
        return;
    const int selected = list.selected();
    list.assign(std::move(rows));
    list.setSelected(selected);
}

} // namespace DayList
