#include "icalendar/CalendarExport.h"

#include "ProgramIdentity.h"
#include "icalendar/DayFileDates.h"
#include "icalendar/EventRecipients.h"
#include "icalendar/IcalHandles.h"
#include "platform/TimeOfDay.h"
#include "schedule/DayFileNames.h"
#include "schedule/RecordReader.h"
#include "settings/Recipients.h"

#include <QCryptographicHash>
#include <QDir>
#include <QHash>

namespace {

icaltimetype floatingTime(const QDate& date, int secondsSinceMidnight) {
    icaltimetype time = icaltime_null_time();
    time.year = date.year();
    time.month = date.month();
    time.day = date.day();
    time.hour = secondsSinceMidnight / 3600;
    time.minute = secondsSinceMidnight / 60 % 60;
    time.is_date = 0;
    return time;
}

icalrecurrencetype_weekday weekdayOf(const QDate& date) {
    // QDate counts Monday = 1 ... Sunday = 7; libical Sunday = 1 ... Saturday = 7.
    return static_cast<icalrecurrencetype_weekday>(date.dayOfWeek() % 7 + 1);
}

// The RRULE of an item of `kind` first due on `first`; nothing for Once.
icalproperty* recurrenceOf(ScheduleKind kind, const QDate& first) {
    icalrecurrencetype rule;
    icalrecurrencetype_clear(&rule);
    switch (kind) {
    case ScheduleKind::Once:
        return nullptr;
    case ScheduleKind::Weekly:
        rule.freq = ICAL_WEEKLY_RECURRENCE;
        rule.by_day[0] = static_cast<short>(weekdayOf(first));
        break;
    case ScheduleKind::Monthly:
        rule.freq = ICAL_MONTHLY_RECURRENCE;
        rule.by_month_day[0] = static_cast<short>(first.day());
        break;
    case ScheduleKind::Yearly:
        rule.freq = ICAL_YEARLY_RECURRENCE;
        rule.by_month[0] = static_cast<short>(first.month());
        rule.by_month_day[0] = static_cast<short>(first.day());
        break;
    }
    return icalproperty_new_rrule(rule);
}

icalcomponent* alarmAtStart(const QByteArray& message) {
    icalcomponent* alarm = icalcomponent_new_valarm();
    icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icaltriggertype trigger;
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    icalcomponent_add_property(alarm, icalproperty_new_description(message.constData()));
    return alarm;
}

} // namespace

namespace CalendarExport {

QString uidOf(const QString& fileName, const QString& time, const QString& message, int copy) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    for (const QString& part : {fileName, time, message, QString::number(copy)}) {
        hash.addData(part.toUtf8());
        hash.addData(QByteArrayView("\0", 1));
    }
    return QString::fromLatin1(hash.result().toHex().left(32)) + u'@' + ProgramIdentity::FolderName;
}

Result exportFolder(const QString& folder, const QDateTime& stamp, const RecipientBook* book) {
    Result result;
    // A book that cannot be read names no one by mail: each recipient is then named alone.
    const RecipientBook userBook = book ? RecipientBook() : RecipientBook::ofUser();
    const RecipientBook& recipients = book ? *book : userBook;
    IcalComponent calendar(icalcomponent_new_vcalendar());
    const QByteArray productId =
        QStringLiteral("-//%1//%2//EN").arg(ProgramIdentity::Name, ProgramIdentity::Title).toUtf8();
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid(productId.constData()));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_calscale("GREGORIAN"));
    const icaltimetype dtstamp = icaltime_from_timet_with_zone(
        static_cast<time_t>(stamp.toSecsSinceEpoch()), 0, icaltimezone_get_utc_timezone());

    // The files in name order and their records in file order, so an import
    // appends them to fresh files in the same order.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.pdt")},
                                                     QDir::Files | QDir::CaseSensitive, QDir::Name);
    for (const QString& name : names) {
        const auto dayFile = DayFileDate::ofFileName(name);
        if (!dayFile)
            continue; // Temp.pdt, and files the program did not name
        RecordReader reader(QDir(folder).filePath(name));
        QHash<QString, int> copies; // of each record in this file
        while (const auto record = reader.readItem()) {
            const QString& time = record->time;
            const QString& message = record->message;
            const auto seconds = TimeOfDay::secondsOfTimeText(time);
            if (!seconds) {
                result.skipped.append(
                    QStringLiteral("%1: \"%2\",\"%3\": \"%2\" is not a time of day")
                        .arg(name, time, message));
                continue;
            }
            const int copy = ++copies[time + u'\n' + message];
            const QByteArray summary = message.toUtf8();
            const QByteArray uid = uidOf(name, time, message, copy).toUtf8();

            icalcomponent* event = icalcomponent_new_vevent();
            icalcomponent_add_property(event, icalproperty_new_uid(uid.constData()));
            icalcomponent_add_property(event, icalproperty_new_dtstamp(dtstamp));
            icalcomponent_add_property(
                event, icalproperty_new_dtstart(floatingTime(dayFile->first, *seconds)));
            icalcomponent_add_property(event, icalproperty_new_summary(summary.constData()));
            if (icalproperty* rule = recurrenceOf(dayFile->kind, dayFile->first))
                icalcomponent_add_property(event, rule);
            EventRecipients::write(
                event, Recipients::namesOf(record->recipients.value_or(QString())), recipients);
            icalcomponent_add_component(event, alarmAtStart(summary));
            icalcomponent_add_component(calendar.get(), event);
            ++result.events;
        }
    }
    result.text = icalText(calendar.get());
    return result;
}

} // namespace CalendarExport
