/*
 * Builds calendars by hand, plans their import into an empty folder and compares the planned
 * additions and skipped events with what is expected. A plan writes nothing: the day files change
 * only when it is applied, which one test does to check the files and a second import. An event is
 * either added or skipped with a reason, both in the order of the calendar, while a text that is
 * no calendar fails as a whole. The local zone is set before planning wherever times matter,
 * because the file and minute of an item follow from local time.
 */
#include "icalendar/CalendarImport.h"
#include "icalendar/ImportedMessage.h"
#include "schedule/RecordFormat.h"
#include "tests/support/LocalZone.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QMap>
#include <gtest/gtest.h>

namespace {

// A calendar of events in the order given, each written as its lines.
QByteArray calendar(const QStringList& events, const QString& zones = QString()) {
    // The zone definitions go ahead of the events that refer to them by TZID.
    QString text =
        QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hand//Made//EN\r\n") + zones;
    int n = 0;
    // Numbering gives each event its own UID (1@hand, 2@hand and so on); with a shared one, the
    // later events would be skipped as copies of the first.
    for (const QString& event : events)
        text +=
            QStringLiteral("BEGIN:VEVENT\r\nUID:%1@hand\r\nDTSTAMP:20240101T000000Z\r\n").arg(++n) +
            event + QStringLiteral("\r\nEND:VEVENT\r\n");
    text += QStringLiteral("END:VCALENDAR\r\n");
    return text.toUtf8();
}

// The lines are written with a plain line feed between them, which becomes the CRLF that iCalendar
// asks for. The last line must have none, since calendar() adds the break before END:VEVENT.
QString event(const char* summary, const char* lines) {
    return QStringLiteral("SUMMARY:") + QString::fromUtf8(summary) + QStringLiteral("\r\n") +
           QString::fromUtf8(lines).replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
}

// Eastern time with its daylight-saving rules, as calendar programs write it.
const QString NewYork = QStringLiteral(
    "BEGIN:VTIMEZONE\r\nTZID:America/New_York\r\n"
    "BEGIN:DAYLIGHT\r\nTZOFFSETFROM:-0500\r\nTZOFFSETTO:-0400\r\nTZNAME:EDT\r\n"
    "DTSTART:19700308T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\r\nEND:DAYLIGHT\r\n"
    "BEGIN:STANDARD\r\nTZOFFSETFROM:-0400\r\nTZOFFSETTO:-0500\r\nTZNAME:EST\r\n"
    "DTSTART:19701101T020000\r\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\r\nEND:STANDARD\r\n"
    "END:VTIMEZONE\r\n");

// One line for each addition, in the order of the plan, so that a single comparison checks file,
// time, message, number and order.
QString additionsOf(const CalendarImport::Plan& plan) {
    QStringList lines;
    for (const CalendarImport::Addition& addition : plan.additions)
        lines.append(CalendarImport::describe(addition));
    return lines.join(u'\n');
}

class CalendarImportTest : public ::testing::Test {
protected:
    QByteArray read(const char* name) const {
        return TempFolders::readFile(QDir(folder.path()).filePath(QString::fromLatin1(name)));
    }
    QTemporaryDir folder;
};

} // namespace

TEST_F(CalendarImportTest, EventsTheDayFilesCannotHoldAreSkippedWithTheirReasonAndAddNothing) {
    struct Case {
        const char* summary;
        const char* lines;
        const char* reason; // a part of it; empty for an event that is added
    };
    // 15 March 2024 is a Friday, so the weekly rule without BYDAY belongs in Fridays.pdt. The
    // monthly item of the 31st goes to Day_31.pdt and the yearly one of 29 February to 0229.pdt. A
    // start at 08:30:45 is kept as 08:30, as day files hold no seconds.
    const Case cases[] = {
        {"ONCE", "DTSTART:20240315T083000", ""},
        {"WEEKLY", "DTSTART:20240315T090000\nRRULE:FREQ=WEEKLY", ""},
        {"MONTHLY", "DTSTART:20240131T100000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=31", ""},
        {"YEARLY", "DTSTART:20240229T110000\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29", ""},
        {"SECONDS DROPPED", "DTSTART:20240315T083045", ""},
        {"TWO WEEKS", "DTSTART:20240315T090000\nRRULE:FREQ=WEEKLY;INTERVAL=2", "every 2 weeks"},
        {"SEVERAL DAYS", "DTSTART:20240315T090000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE",
         "several days of the week (BYDAY=MO,WE)"},
        {"COUNTED", "DTSTART:20240315T090000\nRRULE:FREQ=WEEKLY;COUNT=4", "COUNT=4"},
        {"ENDING", "DTSTART:20240315T090000\nRRULE:FREQ=MONTHLY;UNTIL=20241231T000000Z", "UNTIL"},
        {"EXCEPTION", "DTSTART:20240315T090000\nRRULE:FREQ=WEEKLY\nEXDATE:20240322T090000",
         "EXDATE"},
        {"EXTRA DATE", "DTSTART:20240315T090000\nRDATE:20240320T090000", "RDATE"},
        {"ALL DAY", "DTSTART;VALUE=DATE:20240315", "all-day"},
        {"DAILY", "DTSTART:20240315T090000\nRRULE:FREQ=DAILY", "every day"},
        {"SECOND TUESDAY", "DTSTART:20240312T090000\nRRULE:FREQ=MONTHLY;BYDAY=2TU",
         "weekday of the month"},
        {"LAST DAY", "DTSTART:20240331T090000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1",
         "end of the month"},
        {"CANCELLED", "DTSTART:20240315T090000\nSTATUS:CANCELLED", "cancelled"},
        {"MOVED ONE", "DTSTART:20240322T100000\nRECURRENCE-ID:20240322T090000", "RECURRENCE-ID"},
        {"NO START", "DURATION:PT1H", "no start"},
        {"Caf\xc3\xa9 at 9", "DTSTART:20240315T090000",
         "\"\xc3\xa9\" is not in the pager alphabet"},
        {"  ", "DTSTART:20240315T090000", "no message"},
    };
    QStringList events;
    for (const Case& c : cases)
        events.append(event(c.summary, c.lines));
    const QByteArray text = calendar(events);

    const LocalZone local("UTC");
    const CalendarImport::Plan plan = CalendarImport::plan(text, folder.path());
    EXPECT_EQ(plan.failure, QString());
    EXPECT_EQ(additionsOf(plan), QStringLiteral("20240315.pdt 08:30 ONCE\n"
                                                "Fridays.pdt 09:00 WEEKLY\n"
                                                "Day_31.pdt 10:00 MONTHLY\n"
                                                "0229.pdt 11:00 YEARLY\n"
                                                "20240315.pdt 08:30 SECONDS DROPPED"));
    // Collected in table order, which is also the order the plan must list its skips in, since the
    // loop below pairs the two by position.
    QStringList expectedSkips;
    for (const Case& c : cases)
        if (*c.reason)
            expectedSkips.append(QString::fromUtf8(c.summary));
    ASSERT_EQ(plan.skipped.size(), expectedSkips.size());
    int i = 0;
    for (const Case& c : cases) {
        // An added event has no skip, so it must not advance i, or each later case would be
        // compared with its neighbour's skip.
        if (!*c.reason)
            continue;
        const CalendarImport::Skip& skip = plan.skipped.at(i++);
        // Trimmed on both sides so that the summary of blanks matches whether or not the plan
        // keeps the blanks.
        EXPECT_EQ(skip.summary.trimmed(), QString::fromUtf8(c.summary).trimmed());
        EXPECT_TRUE(skip.reason.contains(QString::fromUtf8(c.reason)))
            << c.summary << ": " << skip.reason.toStdString();
    }

    // Applied, the day files hold the added items alone; a second import adds nothing.
    EXPECT_EQ(CalendarImport::apply(plan, folder.path()).added, 5);
    // Five items make four files, because ONCE and SECONDS DROPPED share a date.
    EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.pdt")}, QDir::Files, QDir::Name),
              QStringList({QStringLiteral("0229.pdt"), QStringLiteral("20240315.pdt"),
                           QStringLiteral("Day_31.pdt"), QStringLiteral("Fridays.pdt")}));
    // Two items of the same minute are both kept, in the order of their events.
    EXPECT_EQ(read("20240315.pdt"),
              RecordFormat::encode(QStringLiteral("08:30"), QStringLiteral("ONCE")) +
                  RecordFormat::encode(QStringLiteral("08:30"), QStringLiteral("SECONDS DROPPED")));
    const CalendarImport::Plan again = CalendarImport::plan(text, folder.path());
    EXPECT_TRUE(again.additions.isEmpty()) << additionsOf(again).toStdString();
    // All 20 events are skipped now: 15 for the same reasons as before, and the 5 added ones
    // because the folder already holds them.
    EXPECT_EQ(again.skipped.size(), qsizetype(std::size(cases)));
}

// A single event is one moment and can be converted from any known zone. A repeating one fits a
// day file only if its local time and day stay the same all year.
TEST_F(CalendarImportTest, TimesInOtherZonesAreConvertedToLocalTimeOrSkippedWhenTheyMove) {
    const LocalZone local("Europe/Berlin");
    // 08:00 UTC on 15 March is 09:00 in Berlin. 20:00 in New York on 1 July is midnight UTC and so
    // 02:00 in Berlin on 2 July, which changes the file as well as the time. The calendar defines
    // only New York, so Paris and Berlin must be known without a definition of their own.
    const QByteArray text = calendar(
        {event("UTC ONCE", "DTSTART:20240315T080000Z"),
         event("NEW YORK ONCE", "DTSTART;TZID=America/New_York:20240701T200000"),
         // Paris keeps Berlin's offsets all year: Monday 23:30 there is Monday 23:30 here.
         event("PARIS WEEKLY", "DTSTART;TZID=Europe/Paris:20240311T233000\nRRULE:FREQ=WEEKLY"),
         // The machine's own zone is taken as it stands, a time the spring skips included.
         event("BERLIN WEEKLY", "DTSTART;TZID=Europe/Berlin:20240331T023000\nRRULE:FREQ=WEEKLY"),
         // New York changes to summer time weeks before Berlin: 15:00 or 14:00 here.
         event("NEW YORK WEEKLY",
               "DTSTART;TZID=America/New_York:20240311T090000\nRRULE:FREQ=WEEKLY"),
         // UTC 23:30 is 00:30 of the next day in winter and 01:30 in summer.
         event("UTC WEEKLY", "DTSTART:20240311T233000Z\nRRULE:FREQ=WEEKLY"),
         event("UTC MONTHLY", "DTSTART:20240131T233000Z\nRRULE:FREQ=MONTHLY"),
         event("NOWHERE", "DTSTART;TZID=Nowhere/Atlantis:20240315T080000")},
        NewYork);
    const CalendarImport::Plan plan = CalendarImport::plan(text, folder.path());
    EXPECT_EQ(additionsOf(plan), QStringLiteral("20240315.pdt 09:00 UTC ONCE\n"
                                                "20240702.pdt 02:00 NEW YORK ONCE\n"
                                                "Mondays.pdt 23:30 PARIS WEEKLY\n"
                                                "Sundays.pdt 02:30 BERLIN WEEKLY"));
    QStringList skipped;
    for (const CalendarImport::Skip& skip : plan.skipped)
        skipped.append(skip.summary + QStringLiteral(": ") + skip.reason);
    ASSERT_EQ(skipped.size(), 4) << skipped.join(u'\n').toStdString();
    EXPECT_TRUE(
        skipped.at(0).startsWith(QStringLiteral("NEW YORK WEEKLY: its local time changes")));
    EXPECT_TRUE(skipped.at(1).startsWith(QStringLiteral("UTC WEEKLY: its local time changes")));
    // The 31st at 23:30 UTC is already the 1st at 00:30 in Berlin, so a file for day 31 would page
    // on the wrong day.
    EXPECT_TRUE(skipped.at(2).startsWith(QStringLiteral("UTC MONTHLY: falls on another day")));
    EXPECT_TRUE(skipped.at(3).startsWith(QStringLiteral("NOWHERE: an unknown time zone")));
}

TEST_F(CalendarImportTest, TextThatIsNoCalendarIsRefusedWhole) {
    // The last text is well-formed iCalendar, but its outermost component is a to-do and not a
    // calendar.
    for (const char* text : {"", "hello", "BEGIN:VTODO\r\nEND:VTODO\r\n"}) {
        const CalendarImport::Plan plan = CalendarImport::plan(QByteArray(text), folder.path());
        EXPECT_FALSE(plan.failure.isEmpty()) << text;
        // With both lists empty, the failure alone tells a refused text from a calendar whose
        // events were all skipped.
        EXPECT_TRUE(plan.additions.isEmpty() && plan.skipped.isEmpty()) << text;
    }
}

// One event the import cannot read or hold costs only itself: each is listed
// with its own reason and the others are imported. An event written again
// under its UID adds one item, however many copies the file holds.
TEST_F(CalendarImportTest, EventsThatCannotBeReadAreSkippedAloneWithTheirReason) {
    // Works in bytes, unlike event(), because a QString would replace the invalid bytes of BAD
    // before the import saw them. The caller picks the UID, so that copies can share one, and ends
    // each line with its own CRLF.
    const auto vevent = [](const QByteArray& uid, const QByteArray& lines) {
        return "BEGIN:VEVENT\r\nUID:" + uid + "\r\nDTSTAMP:20240101T000000Z\r\n" + lines +
               "END:VEVENT\r\n";
    };
    QByteArray text = "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hand//Made//EN\r\n";
    // FIRST and LAST are sound events around the faulty ones: LAST is added only if reading goes
    // on properly after each fault.
    text += vevent("first", "SUMMARY:FIRST\r\nDTSTART:20240315T083000\r\n");
    // The bytes FF and FE occur nowhere in valid UTF-8.
    text += vevent("bad", "SUMMARY:BAD \xff\xfe BYTES\r\nDTSTART:20240315T090000\r\n");
    text += vevent("late", "SUMMARY:LATE\r\nDTSTART:20240315T250000\r\n");
    text += vevent("forever", "SUMMARY:FOREVER\r\nDTSTART:20240315T100000\r\n"
                              "RRULE:FREQ=YEARLY;INTERVAL=2147483647\r\n");
    text += "BEGIN:X-WRAPPER\r\n" +
            vevent("wrapped", "SUMMARY:WRAPPED\r\nDTSTART:20240315T110000\r\n") +
            "END:X-WRAPPER\r\n";
    // One character more than a message may have, 161 against 160.
    text += vevent("long", "SUMMARY:" + QByteArray(ImportedMessage::LongestMessage + 1, 'A') +
                               "\r\nDTSTART:20240315T120000\r\n");
    // The value alone has the full length allowed, so with the property name in front the line is
    // over the limit. The line that begins with a blank continues it and has to be dropped along
    // with it.
    text += vevent("huge",
                   "SUMMARY:HUGE\r\nDESCRIPTION:" + QByteArray(CalendarImport::LongestLine, 'x') +
                       "\r\n more of it\r\nDTSTART:20240315T130000\r\n");
    for (int copy = 0; copy < 3; ++copy)
        text += vevent("twin", "SUMMARY:TWIN\r\nDTSTART:20240315T140000\r\n");
    text += vevent("last", "SUMMARY:LAST\r\nDTSTART:20240315T150000\r\n");
    text += "END:VCALENDAR\r\n";

    const LocalZone local("UTC");
    const CalendarImport::Plan plan = CalendarImport::plan(text, folder.path());
    EXPECT_EQ(plan.failure, QString());
    EXPECT_EQ(additionsOf(plan), QStringLiteral("20240315.pdt 08:30 FIRST\n"
                                                "20240315.pdt 14:00 TWIN\n"
                                                "20240315.pdt 15:00 LAST"));
    QMap<QString, QStringList> reasons; // by the summary's first word
    // Seven keys come from summaries as different as 161 letters A, cut to AAAA, and BAD, whose
    // first word does not depend on how its broken bytes are shown.
    for (const CalendarImport::Skip& skip : plan.skipped)
        reasons[skip.summary.section(u' ', 0, 0).left(4)].append(skip.reason);
    const QList<std::pair<QString, QString>> expected = {
        {QStringLiteral("BAD"), QStringLiteral("not UTF-8")},
        {QStringLiteral("LATE"), QStringLiteral("an impossible time of day (25:00:00)")},
        {QStringLiteral("FORE"), QStringLiteral("INTERVAL=2147483647")},
        {QStringLiteral("WRAP"), QStringLiteral("inside a X-WRAPPER component")},
        {QStringLiteral("AAAA"), QStringLiteral("longer than the 160")},
        {QStringLiteral("HUGE"), QStringLiteral("a line longer than 65536 bytes")},
        {QStringLiteral("TWIN"), QStringLiteral("the same event as an earlier one (UID twin)")},
    };
    for (const auto& [summary, reason] : expected) {
        const QStringList given = reasons.value(summary);
        ASSERT_FALSE(given.isEmpty()) << summary.toStdString();
        for (const QString& one : given)
            EXPECT_TRUE(one.contains(reason)) << summary.toStdString() << ": " << one.toStdString();
    }
    // Of the three copies the first is added and the other two are skipped.
    EXPECT_EQ(reasons.value(QStringLiteral("TWIN")).size(), 2);
    // Six faulty events and two copies; with the three additions that accounts for all eleven
    // events.
    EXPECT_EQ(plan.skipped.size(), 8);
}
