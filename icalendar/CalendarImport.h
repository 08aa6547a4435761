#pragma once

#include "schedule/ScheduleKind.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class RecipientBook;

// The events of an iCalendar (RFC 5545) file as items of the day files.
// First a plan: each VEVENT either becomes an item (EventSchedule gives its
// kind, date and local time, ImportedMessage its message) or is skipped with
// the reason; nothing is written. The plan is what a dry run prints and what
// the window shows before anything is written; applying it appends the
// items to their day files as the New Item dialog does.
//
// An event's attendees that are recipients or groups of the book become
// the item's recipients; the others are listed as skipped attendees, and an
// event none of whose attendees is one pages the default recipient.
//
// An item the day file already holds (with the same recipients) is skipped, so importing the same
// file twice adds nothing the second time; a file holding the same record n times takes n events of
// it before the next is skipped. An event written again (the same UID) adds nothing more. An event
// that cannot be read (bytes that are not UTF-8, a line past LongestLine, a property libical cannot
// parse) or that stands inside a component other than VCALENDAR is skipped with its reason, and the
// others are imported.
namespace CalendarImport {

struct Options {
    bool replaceUnknown = false; // characters outside the pager alphabet are replaced, not refused
    const RecipientBook* book = nullptr; // whom attendees may be; nullptr: the user's book
};

struct Addition {
    QString fileName; // the day file of the item's kind and date
    ScheduleKind kind = ScheduleKind::Once;
    QDate date;
    QString time;    // "hh:mm", local
    QString message; // as it is written
    QString summary; // the event's SUMMARY, as it came
    QString start;   // the event's start as it came (EventSchedule::startText)
    QString recipients =
        {}; // the third field: the attendees that are recipients; empty: the default
};

struct Skip {
    QString summary;
    QString start;
    QString reason;
};

struct Plan {
    QList<Addition> additions;
    QList<Skip> skipped;
    // Attendees of events added that are no recipient or group: the event
    // goes to the others, or to the default recipient when none is left.
    QList<Skip> skippedAttendees;
    QString failure; // why the text could not be read at all; then the lists are empty
};

// An event with an unfolded line longer than this is skipped unread: no
// item holds so much (see ImportedMessage::LongestMessage).
inline constexpr qsizetype LongestLine = 64 * 1024;
// A file larger than this is not read: no calendar of pages is so large.
inline constexpr qint64 LongestFile = 64 * 1024 * 1024;

// Takes the text by value: events it skips unread are taken out in place,
// so a text moved in is never held twice.
Plan plan(QByteArray text, const QString& folder, const Options& options = {});

struct Result {
    int added = 0;   // items appended, in the plan's order
    QString failure; // the append that failed (nothing after it is written)
};

Result apply(const Plan& plan, const QString& folder);

// One line of a list of the plan: "Fridays.pdt 08:30 TEAM CALL" and
// "\"Standup\" 2024-03-18 09:00: repeats every 2 weeks (INTERVAL=2)".
QString describe(const Addition& addition);
QString describe(const Skip& skip);

} // namespace CalendarImport
