/*
 * Fills a temporary folder with day files and checks the calendar text exported from it in two
 * ways: by importing it into an empty folder, and by parsing it with libical. The round trip
 * compares whole files, so the order of records and repeated records count as much as their
 * content. The libical tests read what another calendar program would see: start, rule, alarm and
 * UID of an event. The records come from one table, whose length is the number of events expected
 * wherever no test has replaced a file.
 */
#include "icalendar/CalendarExport.h"
#include "icalendar/CalendarImport.h"
#include "schedule/DayFiles.h"
#include "schedule/RecordFormat.h"
#include "tests/support/LocalZone.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <libical/ical.h>

#include <QDir>
#include <QSet>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Handed to the exports as their stamp, fixed and in UTC, so that no result depends on the clock
// or on the zone a test sets.
const QDateTime Stamp(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc());

struct Record {
    const char* file;
    const char* time;
    const char* message;
};

// Items of every kind: 29 February yearly, the 31st monthly, midnight and the
// last minute, every weekday, a record held twice, records out of time order,
// and the whole pager alphabet.
const Record Items[] = {
    {"20240315.pdt", "08:30", "CALL HOME"},
    {"20240315.pdt", "07:00", "EARLIER BUT LATER IN THE FILE"},
    {"20231231.pdt", "23:59", "LAST MINUTE"},
    {"20240101.pdt", "00:00", "MIDNIGHT"},
    {"Sundays.pdt", "10:00", "SUN"},
    {"Mondays.pdt", "00:00", "MON AT MIDNIGHT"},
    {"Tuesdays.pdt", "12:15", "TUE"},
    {"Wednesdays.pdt", "13:45", "WED"},
    {"Thursdays.pdt", "14:00", "THU"},
    {"Fridays.pdt", "16:00", "TEAM CALL"},
    {"Fridays.pdt", "16:00", "TEAM CALL"},
    {"Saturdays.pdt", "09:00", "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789 $%&-.?"},
    {"Day_1.pdt", "06:00", "RENT"},
    {"Day_31.pdt", "00:00", "LAST OF THE MONTH"},
    {"Day_29.pdt", "18:30", "DAY 29"},
    {"0229.pdt", "12:00", "LEAP DAY"},
    {"1231.pdt", "23:59", "YEAR END"},
    {"0101.pdt", "00:00", "NEW YEAR"},
};

// The bytes of each day file under its name. Comparing two such maps fails on a missing or surplus
// file as well as on a differing byte, and as QMap sorts its keys the order of the folder listing
// plays no part.
QMap<QString, QByteArray> filesOf(const QString& folder) {
    QMap<QString, QByteArray> files;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.pdt")}, QDir::Files))
        files.insert(name, TempFolders::readFile(QDir(folder).filePath(name)));
    return files;
}

class CalendarExportTest : public ::testing::Test {
protected:
    CalendarExportTest() {
        const DayFiles files(source.path());
        for (const Record& r : Items)
            files.AppendItem(QString::fromLatin1(r.file), QString::fromLatin1(r.time),
                             QString::fromLatin1(r.message));
    }

    QTemporaryDir source;
};

// The events of an exported text, parsed by libical.
struct Parsed {
    explicit Parsed(const QByteArray& text) : root(icalparser_parse_string(text.constData())) {}
    // The parsed tree belongs to this object, and the components that events() returns are
    // pointers into it: they must not be used once it is gone.
    ~Parsed() {
        if (root)
            icalcomponent_free(root);
    }
    // libical keeps its place in a walk inside the component itself, so the events are gathered
    // into a list first and callers loop over that.
    QList<icalcomponent*> events() const {
        QList<icalcomponent*> list;
        for (icalcomponent* e = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT); e;
             e = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT))
            list.append(e);
        return list;
    }
    icalcomponent* root;
};

} // namespace

// The zones lie on both sides of UTC and the items include 00:00 and 23:59, so an export or import
// that shifted times by the offset would move a record into another file or minute.
TEST_F(CalendarExportTest, ExportThenImportGivesTheSameDayFilesByteForByte) {
    for (const char* zone : {"UTC", "Europe/Berlin", "America/New_York", "Pacific/Auckland"}) {
        const LocalZone local(zone);
        const CalendarExport::Result exported = CalendarExport::exportFolder(source.path(), Stamp);
        EXPECT_EQ(exported.events, int(std::size(Items))) << zone;

        QTemporaryDir target;
        const CalendarImport::Plan plan = CalendarImport::plan(exported.text, target.path());
        EXPECT_TRUE(plan.skipped.isEmpty())
            << zone << ": " << CalendarImport::describe(plan.skipped.value(0)).toStdString();
        const CalendarImport::Result result = CalendarImport::apply(plan, target.path());
        EXPECT_EQ(result.failure, QString()) << zone;
        // Equal bytes also mean equal order within a file and both copies of the Friday record.
        EXPECT_EQ(filesOf(target.path()), filesOf(source.path())) << zone;

        // A second import adds nothing: every event is already there.
        const CalendarImport::Plan again = CalendarImport::plan(exported.text, target.path());
        EXPECT_TRUE(again.additions.isEmpty()) << zone;
        // All 18 records are reported as skipped, the second copy of the Friday record included.
        EXPECT_EQ(again.skipped.size(), qsizetype(std::size(Items))) << zone;
    }
}

TEST_F(CalendarExportTest, TheLibraryValidatesTheExportAndReadsEachRuleAndAlarm) {
    const CalendarExport::Result exported = CalendarExport::exportFolder(source.path(), Stamp);
    const Parsed parsed(exported.text);
    ASSERT_NE(parsed.root, nullptr);
    EXPECT_EQ(icalcomponent_isa(parsed.root), ICAL_VCALENDAR_COMPONENT);
    // The parser does not stop at a line it cannot read but leaves an error property in the tree,
    // so a root that is not null proves little without this count.
    EXPECT_EQ(icalcomponent_count_errors(parsed.root), 0);
    EXPECT_EQ(icalrestriction_check(parsed.root), 1);
    ASSERT_EQ(parsed.events().size(), qsizetype(std::size(Items)));

    struct Expected {
        const char* summary;
        const char* start; // floating local time
        const char* rule;  // empty for none
    };
    // A repeating item has no date of its own, so its event starts on the first fitting day of
    // 2000: the first Friday is 7 January, the first Monday 3 January. That year has a 29
    // February, so the leap day finds a start too.
    const Expected cases[] = {
        {"CALL HOME", "20240315T083000", ""},
        {"TEAM CALL", "20000107T160000", "FREQ=WEEKLY;BYDAY=FR"},
        {"MON AT MIDNIGHT", "20000103T000000", "FREQ=WEEKLY;BYDAY=MO"},
        {"LAST OF THE MONTH", "20000131T000000", "FREQ=MONTHLY;BYMONTHDAY=31"},
        // libical writes the parts of a rule in an order of its own.
        {"LEAP DAY", "20000229T120000", "FREQ=YEARLY;BYMONTHDAY=29;BYMONTH=2"},
    };
    for (const Expected& c : cases) {
        SCOPED_TRACE(c.summary);
        icalcomponent* event = nullptr;
        // Takes the last event of that summary, so for TEAM CALL the second of the two copies is
        // examined.
        for (icalcomponent* e : parsed.events())
            if (QByteArray(icalcomponent_get_summary(e)) == c.summary)
                event = e;
        ASSERT_NE(event, nullptr);
        const icaltimetype start = icalcomponent_get_dtstart(event);
        EXPECT_EQ(QByteArray(icaltime_as_ical_string(start)), c.start);
        // No zone means floating time: 08:30 stays 08:30 wherever the calendar is read.
        EXPECT_EQ(start.zone, nullptr);
        icalproperty* rule = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
        // Stays empty when the event has no rule, which is what the table expects of CALL HOME.
        QByteArray ruleText;
        if (rule) {
            icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
            ruleText = icalrecurrencetype_as_string(&recurrence);
        }
        EXPECT_EQ(ruleText, c.rule);
        icalcomponent* alarm = icalcomponent_get_first_component(event, ICAL_VALARM_COMPONENT);
        ASSERT_NE(alarm, nullptr);
        EXPECT_EQ(
            icalproperty_get_action(icalcomponent_get_first_property(alarm, ICAL_ACTION_PROPERTY)),
            ICAL_ACTION_DISPLAY);
        const icaltriggertype trigger = icalproperty_get_trigger(
            icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY));
        // Zero seconds from the start: the alarm goes off at the item's own minute.
        EXPECT_EQ(icaldurationtype_as_int(trigger.duration), 0);
    }
}

TEST_F(CalendarExportTest, EachRecordKeepsItsOwnUidFromOneExportToTheNext) {
    // The UIDs are copied into strings while the parsed tree still exists, as it is freed when the
    // lambda returns.
    const auto uids = [this](const QDateTime& stamp) {
        const Parsed parsed(CalendarExport::exportFolder(source.path(), stamp).text);
        QStringList list;
        for (icalcomponent* event : parsed.events())
            list.append(QString::fromUtf8(icalcomponent_get_uid(event)));
        return list;
    };
    const QStringList first = uids(Stamp);
    EXPECT_EQ(QSet<QString>(first.begin(), first.end()).size(), first.size()); // the twin too
    // A stamp 30 days later gives the same UIDs in the same order, so they cannot be derived from
    // the stamp.
    EXPECT_EQ(uids(Stamp.addDays(30)), first);
}

TEST_F(CalendarExportTest, RecordsThatAreNoItemAreLeftOutAndNamed) {
    TempFolders::writeFile(QDir(source.path()).filePath(QStringLiteral("Mondays.pdt")),
                           RecordFormat::encode(QStringLiteral("25:00"), QStringLiteral("LATE")));
    TempFolders::writeFile(
        QDir(source.path()).filePath(QStringLiteral("Temp.pdt")),
        RecordFormat::encode(QStringLiteral("08:00"), QStringLiteral("SCRATCH")));
    // Day files of the month are named without a leading zero, as in Day_1.pdt, so Day_05.pdt is a
    // foreign file just as Temp.pdt is.
    TempFolders::writeFile(
        QDir(source.path()).filePath(QStringLiteral("Day_05.pdt")),
        RecordFormat::encode(QStringLiteral("08:00"), QStringLiteral("NOT OURS")));
    const CalendarExport::Result exported = CalendarExport::exportFolder(source.path(), Stamp);
    EXPECT_EQ(exported.events, int(std::size(Items)) - 1); // Mondays.pdt now holds only 25:00
    // Only the impossible time in a real day file is reported; the two foreign files are passed
    // over without a word.
    ASSERT_EQ(exported.skipped.size(), 1);
    EXPECT_TRUE(exported.skipped.constFirst().startsWith(QStringLiteral("Mondays.pdt:")));
    EXPECT_FALSE(exported.text.contains("SCRATCH"));
    EXPECT_FALSE(exported.text.contains("NOT OURS"));
}
