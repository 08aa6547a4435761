#pragma once

#include "schedule/ScheduleKind.h"

#include <QDate>
#include <QString>
#include <variant>

typedef struct icalcomponent_impl icalcomponent;

// When a VEVENT happens, as an item of the day files: its kind, a date the
// item's file is named by, and the local time of day "hh:mm".
//
// An event with a time of day becomes an item when its recurrence is one the
// day files hold: none (Once); weekly on one weekday; monthly on one day of
// the month; yearly on one month and day. Everything else is refused with its
// reason, never approximated: a rule repeating every n > 1 periods, on several
// days, on a weekday of the month, ending (COUNT, UNTIL), with extra or left
// out dates (RDATE, EXDATE), several rules, an all-day event, a changed or
// cancelled occurrence. Seconds are dropped, as the New Item dialog drops them.
//
// Times in floating local time, or in the machine's own time zone, are taken
// as they stand. Others (UTC, or a TZID) are converted to local time; a
// recurring event is taken only when each of its occurrences over the coming
// years falls at the same local time on the same item's day (time zones with
// other daylight-saving dates would move it for some weeks of the year).
namespace EventSchedule {

struct Item {
    ScheduleKind kind = ScheduleKind::Once;
    QDate date;   // a local date whose file of `kind` holds the item
    QString time; // "hh:mm", local
};

struct Refused {
    QString reason;
};

std::variant<Item, Refused> of(icalcomponent* event);

// The event's start as the user wrote it, to name the event in a list:
// "2024-03-18 09:00", with the time zone when it has one ("... UTC",
// "... America/New_York"), or the date alone.
QString startText(icalcomponent* event);

} // namespace EventSchedule
