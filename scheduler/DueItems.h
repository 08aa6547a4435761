#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

// An item of the day files at the moment it fell due on one date.
struct DueItem {
    QDateTime due;           // the item's date at its time of day, local time
    QString time;            // the item's time text as the day list shows it
    QString message;         // the message as it would be paged
    QString recipients = {}; // the names its record keeps; empty for the default recipient

    QDate date() const { return due.date(); }
    bool operator==(const DueItem&) const = default;
};

namespace DueItems {

// At most this many days back are looked at: a schedule not running for
// longer is reported for the latest days only.
inline constexpr int MaxDays = 31;

// The items of the day files in `folder` that fell due after `after` and
// no later than `until`, in time order; nothing when `until` is not later.
// A time of day that the date skips (the hour lost when summer time begins)
// falls due at the first moment after it.
QList<DueItem> between(const QString& folder, const QDateTime& after, const QDateTime& until);

} // namespace DueItems
