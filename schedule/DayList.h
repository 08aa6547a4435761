#pragma once

#include <QDate>
#include <QString>

class RowList;

// The day list: the items that apply to one date, gathered from its four
// day files and ordered by time of day. A row's icon number is the kind of
// the file it came from, its text the time and its sub-item the message.
namespace DayList {

// Fills the list with the items of the date from the files in `folder`: the
// Once file first (its times shown as "hh:mm"), then Weekly, Monthly and
// Yearly, each in file order; then sorts the list by time.
void LoadItemsForDate(RowList& dayList, const QString& folder, const QDate& date);

// Orders the rows by time of day as the program's exchange sort does: for
// each position i, every later row j that is strictly earlier than the row
// now at i is exchanged with it. Rows of equal time are never exchanged
// directly, so their final order is whatever the other exchanges leave. That
// order is worked out in O(n log n) (ExchangeOrder) rather than by the
// exchanges. A time text that is not a time of day sorts after every valid
// time. The selected row number stays; the list is untouched when no row moves.
void SortItemsByTime(RowList& list);

// The sort key of a time text: seconds since midnight (hours and minutes),
// or 24:00 for a text that is not a time of day.
int sortKey(const QString& timeText);

} // namespace DayList
