#include "schedule/DayList.h"

#include "platform/TimeOfDay.h"
#include "schedule/DayFileNames.h"
#include "schedule/ExchangeOrder.h"
#include "schedule/RecordReader.h"
#include "schedule/RowList.h"

#include <QFileInfo>
#include <vector>

namespace {

// The time of day of a text written "hh:mm", the form the editors store,
// without the general parser; nothing for any other text.
template <typename Text> std::optional<int> secondsOfHhMm(const Text& text) {
    if (text.size() != 5 || text[2] != ':')
        return std::nullopt;
    int digits[4] = {};
    const qsizetype at[4] = {0, 1, 3, 4};
    for (int i = 0; i < 4; ++i) {
        const char16_t c = QChar(text[at[i]]).unicode();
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

// The "hh:mm" texts met in one load, one shared copy of each, so that a day
// full of items does not hold a separate copy of the same five characters.
class HhMmTexts {
public:
    const QString& text(QByteArrayView hhMm, int seconds) {
        QString& shared = m_texts[std::size_t(seconds / 60)];
        if (shared.isNull())
            shared = QString::fromLatin1(hhMm);
        return shared;
    }

private:
    std::vector<QString> m_texts = std::vector<QString>(24 * 60);
};

// Puts the rows in the order the exchange sort of their keys leaves them;
// false, with the rows untouched, when no row would move.
bool orderByExchanges(QList<RowList::Row>& rows, std::vector<int>& keys) {
    // Keys are whole minutes in seconds: in minutes they span fewer values,
    // which keeps the grouping by key small.
    for (int& key : keys)
        key /= 60;
    std::vector<int> order = ExchangeOrder::of(keys);
    bool moved = false;
    for (std::size_t i = 0; i < order.size() && !moved; ++i)
        moved = order[i] != int(i);
    if (!moved)
        return false;
    // Row i takes row order[i]: follow each cycle once, moving rows in place
    // (a second list of a day full of items would double the memory).
    for (int start = 0; start < int(order.size()); ++start) {
        if (order[std::size_t(start)] < 0 || order[std::size_t(start)] == start)
            continue;
        RowList::Row first = std::move(rows[start]);
        int at = start;
        while (order[std::size_t(at)] != start) {
            const int from = order[std::size_t(at)];
            rows[at] = std::move(rows[from]);
            order[std::size_t(at)] = -1;
            at = from;
        }
        rows[at] = std::move(first);
        order[std::size_t(at)] = -1;
    }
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
    // The rows of the date before are let go first, so that two days full of
    // items are never held at once.
    dayList.clear();
    QList<RowList::Row> rows;
    std::vector<int> keys;
    HhMmTexts hhMm;
    for (const ScheduleKind kind : AllScheduleKinds) {
        const QString path = folder + QLatin1Char('/') + DayFileNames::forDate(date, kind);
        if (!QFileInfo::exists(path))
            continue;
        RecordReader reader(path);
        while (!reader.atEnd()) {
            const auto fields = reader.readFields();
            if (!fields)
                break;
            QString time;
            int key = 0;
            if (const auto seconds = secondsOfHhMm(fields->first)) {
                time = hhMm.text(fields->first, *seconds);
                key = *seconds;
            } else {
                time = QString::fromLatin1(fields->first);
                // Once items show their time as "hh:mm"; a text that is no time stays as stored.
                if (kind == ScheduleKind::Once)
                    time = TimeOfDay::normalise(time).value_or(time);
                key = sortKey(time);
            }
            keys.push_back(key);
            rows.append(RowList::Row{
                static_cast<short>(kind), std::move(time), QString::fromLatin1(fields->second),
                QString::fromLatin1(fields->third.value_or(QByteArrayView()))});
        }
    }
    // The rows are sorted before they reach the list, so views see them once.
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
