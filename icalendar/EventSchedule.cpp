#include "icalendar/EventSchedule.h"

#include "icalendar/IcalHandles.h"
#include "platform/TimeOfDay.h"

#include <QDateTime>
#include <QTimeZone>
#include <QVector>

namespace {

using Refused = EventSchedule::Refused;

// How often the occurrences of a recurring event in another time zone are
// checked to fall on the same local day and time: over a year and more for
// weekly and monthly events, over eight years (two leap days) for yearly ones.
constexpr int WeeksChecked = 60;
constexpr int MonthsChecked = 26;
constexpr int YearsChecked = 8;

// A wall-clock moment in the event's own time zone.
struct Wall {
    QDate date;
    int seconds = 0; // since midnight
};

// The recurrence the day files can hold, in the event's own time zone.
struct Rule {
    ScheduleKind kind = ScheduleKind::Once;
    int weekday = 0;  // Weekly: 1 Monday ... 7 Sunday
    int monthDay = 0; // Monthly, Yearly
    int month = 0;    // Yearly
};

int count(const short* list, int size) {
    int n = 0;
    while (n < size && list[n] != ICAL_RECURRENCE_ARRAY_MAX)
        ++n;
    return n;
}

QString dayNames(const short* days, int n) {
    static const char* const names[] = {"", "SU", "MO", "TU", "WE", "TH", "FR", "SA"};
    QStringList shown;
    for (int i = 0; i < n; ++i) {
        const int position = icalrecurrencetype_day_position(days[i]);
        const int day = icalrecurrencetype_day_day_of_week(days[i]);
        shown.append((position ? QString::number(position) : QString()) +
                     QLatin1String(day >= 1 && day <= 7 ? names[day] : "?"));
    }
    return shown.join(u',');
}

QString numbers(const short* list, int n) {
    QStringList shown;
    for (int i = 0; i < n; ++i)
        shown.append(QString::number(list[i]));
    return shown.join(u',');
}

// The rule of the event's RRULE, or why the day files cannot hold it.
std::variant<Rule, Refused> ruleOf(const icalrecurrencetype& r, const QDate& start) {
    const char* period = "";
    switch (r.freq) {
    case ICAL_WEEKLY_RECURRENCE:
        period = "weeks";
        break;
    case ICAL_MONTHLY_RECURRENCE:
        period = "months";
        break;
    case ICAL_YEARLY_RECURRENCE:
        period = "years";
        break;
    case ICAL_DAILY_RECURRENCE:
        return Refused{QStringLiteral("repeats every day (FREQ=DAILY)")};
    default:
        return Refused{QStringLiteral("repeats within a day (FREQ=%1)")
                           .arg(QLatin1String(icalrecur_freq_to_string(r.freq)))};
    }
    if (r.interval < 1)
        return Refused{QStringLiteral("repeats at an interval no day file can hold (INTERVAL=%1)")
                           .arg(r.interval)};
    if (r.interval > 1)
        return Refused{QStringLiteral("repeats every %1 %2 (INTERVAL=%1)")
                           .arg(r.interval)
                           .arg(QLatin1String(period))};
    if (r.count > 0)
        return Refused{QStringLiteral("ends after %1 times (COUNT=%1)").arg(r.count)};
    if (!icaltime_is_null_time(r.until))
        return Refused{
            QStringLiteral("ends on %1 (UNTIL)")
                .arg(QDate(r.until.year, r.until.month, r.until.day).toString(Qt::ISODate))};
    const int days = count(r.by_day, ICAL_BY_DAY_SIZE);
    const int monthDays = count(r.by_month_day, ICAL_BY_MONTHDAY_SIZE);
    const int months = count(r.by_month, ICAL_BY_MONTH_SIZE);
    struct Part {
        const char* name;
        int given;
    };
    for (const Part part : {Part{"BYSECOND", count(r.by_second, ICAL_BY_SECOND_SIZE)},
                            Part{"BYMINUTE", count(r.by_minute, ICAL_BY_MINUTE_SIZE)},
                            Part{"BYHOUR", count(r.by_hour, ICAL_BY_HOUR_SIZE)},
                            Part{"BYYEARDAY", count(r.by_year_day, ICAL_BY_YEARDAY_SIZE)},
                            Part{"BYWEEKNO", count(r.by_week_no, ICAL_BY_WEEKNO_SIZE)},
                            Part{"BYSETPOS", count(r.by_set_pos, ICAL_BY_SETPOS_SIZE)}}) {
        if (part.given > 0)
            return Refused{QStringLiteral("a repeat rule by %1").arg(QLatin1String(part.name))};
    }

    Rule rule;
    switch (r.freq) {
    case ICAL_WEEKLY_RECURRENCE:
        rule.kind = ScheduleKind::Weekly;
        if (monthDays > 0 || months > 0)
            return Refused{QStringLiteral("a weekly rule limited to days or months of the year")};
        if (days > 1)
            return Refused{QStringLiteral("repeats on several days of the week (BYDAY=%1)")
                               .arg(dayNames(r.by_day, days))};
        // libical counts Sunday = 1 ... Saturday = 7; QDate Monday = 1 ... Sunday = 7.
        rule.weekday = days == 0
                           ? start.dayOfWeek()
                           : (int(icalrecurrencetype_day_day_of_week(r.by_day[0])) + 5) % 7 + 1;
        if (days == 1 && icalrecurrencetype_day_position(r.by_day[0]) != 0)
            return Refused{QStringLiteral("a weekly rule on a numbered weekday (BYDAY=%1)")
                               .arg(dayNames(r.by_day, days))};
        return rule;
    case ICAL_MONTHLY_RECURRENCE:
        rule.kind = ScheduleKind::Monthly;
        if (days > 0)
            return Refused{QStringLiteral("repeats on a weekday of the month (BYDAY=%1)")
                               .arg(dayNames(r.by_day, days))};
        if (months > 0)
            return Refused{QStringLiteral("a monthly rule limited to some months (BYMONTH=%1)")
                               .arg(numbers(r.by_month, months))};
        break;
    default:
        rule.kind = ScheduleKind::Yearly;
        if (days > 0)
            return Refused{QStringLiteral("repeats on a weekday of the year (BYDAY=%1)")
                               .arg(dayNames(r.by_day, days))};
        if (months > 1)
            return Refused{QStringLiteral("repeats in several months (BYMONTH=%1)")
                               .arg(numbers(r.by_month, months))};
        rule.month = months == 0 ? start.month() : r.by_month[0];
        break;
    }
    if (monthDays > 1)
        return Refused{QStringLiteral("repeats on several days of the month (BYMONTHDAY=%1)")
                           .arg(numbers(r.by_month_day, monthDays))};
    rule.monthDay = monthDays == 0 ? start.day() : r.by_month_day[0];
    if (rule.monthDay < 1)
        return Refused{QStringLiteral("counts days from the end of the month (BYMONTHDAY=%1)")
                           .arg(rule.monthDay)};
    if (rule.kind == ScheduleKind::Yearly && !QDate(2000, rule.month, rule.monthDay).isValid())
        return Refused{QStringLiteral("a date that never comes (month %1, day %2)")
                           .arg(rule.month)
                           .arg(rule.monthDay)};
    return rule;
}

// The first date on or after `from` that the rule falls on.
QDate nextDate(const Rule& rule, const QDate& from) {
    switch (rule.kind) {
    case ScheduleKind::Once:
        return from;
    case ScheduleKind::Weekly:
        return from.addDays((rule.weekday - from.dayOfWeek() + 7) % 7);
    case ScheduleKind::Monthly:
        for (QDate month(from.year(), from.month(), 1);; month = month.addMonths(1)) {
            const QDate date(month.year(), month.month(), rule.monthDay);
            if (date.isValid() && date >= from)
                return date;
        }
    case ScheduleKind::Yearly:
        for (int year = from.year();; ++year) {
            const QDate date(year, rule.month, rule.monthDay);
            if (date.isValid() && date >= from)
                return date;
        }
    }
    return from;
}

QString zoneName(const icaltimezone* zone) {
    auto* z = const_cast<icaltimezone*>(zone);
    if (const char* location = icaltimezone_get_location(z))
        return QString::fromUtf8(location);
    const QString tzid = QString::fromUtf8(icaltimezone_get_tzid(z));
    // libical's own zones are named "/<source>/<location>": the location is the last two parts.
    if (tzid.startsWith(u'/'))
        return tzid.section(u'/', -2);
    return tzid;
}

// Whether times in the zone are the machine's own local times.
bool isLocal(const icaltimezone* zone) {
    if (!zone)
        return true; // floating
    return zoneName(zone) == QString::fromUtf8(QTimeZone::systemTimeZoneId());
}

// The local date and time of a wall-clock moment in the zone.
Wall toLocal(const Wall& wall, const icaltimezone* zone) {
    if (isLocal(zone))
        return wall;
    icaltimetype t = icaltime_null_time();
    t.year = wall.date.year();
    t.month = wall.date.month();
    t.day = wall.date.day();
    t.hour = wall.seconds / 3600;
    t.minute = wall.seconds / 60 % 60;
    t.second = wall.seconds % 60;
    t.zone = zone;
    const QDateTime local = QDateTime::fromSecsSinceEpoch(
        static_cast<qint64>(icaltime_as_timet_with_zone(t, zone)), Qt::LocalTime);
    return Wall{local.date(), local.time().msecsSinceStartOfDay() / 1000};
}

QString hhmm(int seconds) {
    return TimeOfDay::formatHhMm(seconds - seconds % 60);
}

} // namespace

namespace EventSchedule {

std::variant<Item, Refused> of(icalcomponent* event) {
    if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED)
        return Refused{QStringLiteral("cancelled (STATUS:CANCELLED)")};
    if (icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY))
        return Refused{QStringLiteral("changes one occurrence of another event (RECURRENCE-ID)")};
    icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    if (!start)
        return Refused{QStringLiteral("no start (DTSTART)")};
    const icaltimetype dtstart = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(dtstart))
        return Refused{QStringLiteral("no start (DTSTART)")};
    if (dtstart.is_date)
        return Refused{QStringLiteral("an all-day event (no time of day)")};
    // libical keeps the fields as written: "T250000" is no time of day.
    if (dtstart.hour < 0 || dtstart.hour > 23 || dtstart.minute < 0 || dtstart.minute > 59 ||
        dtstart.second < 0 || dtstart.second > 60)
        return Refused{QStringLiteral("an impossible time of day (%1:%2:%3)")
                           .arg(dtstart.hour, 2, 10, QLatin1Char('0'))
                           .arg(dtstart.minute, 2, 10, QLatin1Char('0'))
                           .arg(dtstart.second, 2, 10, QLatin1Char('0'))};
    if (const char* tzid = icalproperty_get_parameter_as_string(start, "TZID");
        tzid && !dtstart.zone)
        return Refused{
            QStringLiteral("an unknown time zone (TZID=%1)").arg(QString::fromUtf8(tzid))};
    if (icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY))
        return Refused{QStringLiteral("has extra dates (RDATE)")};
    if (icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY))
        return Refused{QStringLiteral("leaves out dates (EXDATE)")};
    if (icalcomponent_count_properties(event, ICAL_RRULE_PROPERTY) > 1)
        return Refused{QStringLiteral("has several repeat rules (RRULE)")};

    const Wall first{QDate(dtstart.year, dtstart.month, dtstart.day),
                     dtstart.hour * 3600 + dtstart.minute * 60 + dtstart.second};
    if (!first.date.isValid())
        return Refused{QStringLiteral("no valid start date")};
    icalproperty* rrule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
    if (!rrule) {
        const Wall local = toLocal(first, dtstart.zone);
        return Item{ScheduleKind::Once, local.date, hhmm(local.seconds)};
    }
    const auto ruled = ruleOf(icalproperty_get_rrule(rrule), first.date);
    if (const auto* refused = std::get_if<Refused>(&ruled))
        return *refused;
    const Rule rule = std::get<Rule>(ruled);

    // The occurrences from the coming one on, in local time: they must all
    // fall at one time of day and, for monthly and yearly items, on the day
    // they fall on where the event was written.
    const int checked = rule.kind == ScheduleKind::Weekly    ? WeeksChecked
                        : rule.kind == ScheduleKind::Monthly ? MonthsChecked
                                                             : YearsChecked;
    const QDate from = std::max(first.date, QDate::currentDate().addDays(-1));
    QVector<Wall> occurrences;
    QDate date = nextDate(rule, from);
    for (int i = 0; i < (isLocal(dtstart.zone) ? 1 : checked); ++i) {
        occurrences.append(toLocal(Wall{date, first.seconds}, dtstart.zone));
        if (rule.kind != ScheduleKind::Weekly && occurrences.constLast().date != date)
            return Refused{QStringLiteral("falls on another day in local time (time zone %1)")
                               .arg(zoneName(dtstart.zone))};
        date = nextDate(rule, date.addDays(1));
    }
    const Wall& coming = occurrences.constFirst();
    for (const Wall& occurrence : occurrences) {
        const bool otherWeekday = occurrence.date.dayOfWeek() != coming.date.dayOfWeek();
        if (hhmm(occurrence.seconds) != hhmm(coming.seconds) ||
            (rule.kind == ScheduleKind::Weekly && otherWeekday))
            return Refused{QStringLiteral("its local time changes during the year (time zone "
                                          "%1: %2 on %3, %4 on %5)")
                               .arg(zoneName(dtstart.zone), hhmm(coming.seconds),
                                    coming.date.toString(Qt::ISODate), hhmm(occurrence.seconds),
                                    occurrence.date.toString(Qt::ISODate))};
    }
    return Item{rule.kind, coming.date, hhmm(coming.seconds)};
}

QString startText(icalcomponent* event) {
    const icaltimetype start = icalcomponent_get_dtstart(event);
    if (icaltime_is_null_time(start))
        return QString();
    const QString date = QDate(start.year, start.month, start.day).toString(Qt::ISODate);
    if (start.is_date)
        return date;
    QString text = date + QStringLiteral(" %1:%2")
                              .arg(start.hour, 2, 10, QLatin1Char('0'))
                              .arg(start.minute, 2, 10, QLatin1Char('0'));
    if (start.zone)
        text += u' ' + zoneName(start.zone);
    return text;
}

} // namespace EventSchedule
