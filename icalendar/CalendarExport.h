#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

class RecipientBook;

// Every item of the day files of a folder as one iCalendar (RFC 5545) file:
// a VEVENT per record, starting at its date and time in floating local time
// (the program pages at the time the local clock shows, wherever the machine
// is), SUMMARY the message, a VALARM that shows it at the start, and the
// recurrence as an RRULE: Weekly FREQ=WEEKLY;BYDAY=<day>, Monthly
// FREQ=MONTHLY;BYMONTHDAY=<d>, Yearly FREQ=YEARLY;BYMONTH=<m>;BYMONTHDAY=<d>.
// The UID of a record is made of its file, time and message (and which copy
// of the same record it is), so an export of the same items gives the same UIDs.
// An item's recipients are its event's attendees (EventRecipients).
namespace CalendarExport {

struct Result {
    QByteArray text;     // the iCalendar file
    int events = 0;      // the items written as events
    QStringList skipped; // records left out, each with its file and reason
};

// `stamp` is the DTSTAMP of every event: when the file was made. The
// recipients are looked up in `book`, without one in the user's book.
Result exportFolder(const QString& folder, const QDateTime& stamp,
                    const RecipientBook* book = nullptr);

// The UID of the `copy`-th (from 1) record of that time and message in the file.
QString uidOf(const QString& fileName, const QString& time, const QString& message, int copy);

} // namespace CalendarExport
