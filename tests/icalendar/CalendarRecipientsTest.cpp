/*
 * Checks that the recipients of scheduled items survive the way out to iCalendar text and back
 * into day files. Items are written to a source folder and exported with a recipient book; the
 * text is then read by libical, for its attendees, or by the import, which makes a plan first and
 * applies it to another folder afterwards. Calendars put together by hand bring in attendees as
 * other programs write them. Within a test the export and the import share one book, since names
 * and addresses are matched against it.
 */
#include "icalendar/CalendarExport.h"
#include "icalendar/CalendarImport.h"
#include "settings/DeliveryChannels.h"
#include "settings/Recipients.h"
#include "tests/support/LocalZone.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <libical/ical.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

const QDateTime ExportStamp(QDate(2024, 3, 1), QTime(12, 0), QTimeZone::utc());

// DANA on a paging terminal, SAM by text message, TOM by tone dialing and
// the group NIGHT SHIFT of DANA and SAM.
RecipientBook teamBook(const QByteArray& extraRecipients = {}) {
    QString problem;
    // The extra recipients go in straight after TOM's object and before the closing bracket, so a
    // text given here has to start with a comma, as the mail test's does; an empty one leaves the
    // three.
    const auto book = RecipientBook::fromJson(
        R"({"recipients": [{"address": "5551234/123", "channel": "tap", "name": "DANA"},
                           {"address": "+15559876", "channel": "sms", "name": "SAM"},
                           {"address": "ATDT5551234,,#<M>**,", "channel": "tone", "name": "TOM"})" +
            extraRecipients + R"(],
            "groups": [{"members": ["DANA", "SAM"], "name": "NIGHT SHIFT"}]})",
        &problem);
    EXPECT_TRUE(book.has_value()) << problem.toStdString();
    return book.value_or(RecipientBook());
}

// Wraps the property lines of each event in a whole calendar. The lines of one event are parted by
// a bare \n, turned into CRLF here, with none after the last, since its line end comes with
// END:VEVENT.
QByteArray calendarOf(const QStringList& events) {
    QString text = QStringLiteral("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Hand//Made//EN\r\n");
    int n = 0;
    for (const QString& event : events) {
        // The number serves as UID and as hour: 2 gives 2@hand and 2 * 10000 = 20000, padded to
        // 020000, so no more than 23 events fit. Without a Z the time is a local one.
        ++n;
        // Each an hour after the one before: 01:00, 02:00, ...
        text += QStringLiteral("BEGIN:VEVENT\r\nUID:%1@hand\r\nDTSTAMP:20240101T000000Z\r\n"
                               "DTSTART:20240315T%2\r\n")
                    .arg(n)
                    .arg(n * 10000, 6, 10, QLatin1Char('0')) +
                QString(event).replace(QStringLiteral("\n"), QStringLiteral("\r\n")) +
                QStringLiteral("\r\nEND:VEVENT\r\n");
    }
    return (text + QStringLiteral("END:VCALENDAR\r\n")).toUtf8();
}

// Each ATTENDEE of the exported text's events, as libical reads it: "CN uri".
QStringList attendeesOf(const QByteArray& text) {
    QStringList found;
    icalcomponent* root = icalparser_parse_string(text.constData());
    for (icalcomponent* event = icalcomponent_get_first_component(root, ICAL_VEVENT_COMPONENT);
         event; event = icalcomponent_get_next_component(root, ICAL_VEVENT_COMPONENT)) {
        // libical keeps the place of a walk inside the component walked, so this loop over the
        // event's properties does not disturb the one over the root's events.
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_ATTENDEE_PROPERTY); p;
             p = icalcomponent_get_next_property(event, ICAL_ATTENDEE_PROPERTY)) {
            icalparameter* cn = icalproperty_get_first_parameter(p, ICAL_CN_PARAMETER);
            found.append(QString::fromUtf8(cn ? icalparameter_get_cn(cn) : "") + u' ' +
                         QString::fromUtf8(icalproperty_get_attendee(p)));
        }
    }
    // The events and properties belong to the tree under root, so it is freed last, once their
    // texts are copied into QStrings.
    icalcomponent_free(root);
    return found;
}

// Export and import get a folder each, so a day file found in target cannot be one that the export
// read.
class CalendarRecipientsTest : public ::testing::Test {
protected:
    static QByteArray read(const QTemporaryDir& dir, const char* name) {
        return TempFolders::readFile(dir.filePath(QString::fromLatin1(name)));
    }
    QTemporaryDir source;
    QTemporaryDir target;
    const LocalZone local{"UTC"};
};

} // namespace

TEST_F(CalendarRecipientsTest, ItemsKeepTheirRecipientsThroughAnExportAndAnImport) {
    const RecipientBook book = teamBook();
    // Text recipients alone keep small letters; TOM is dialled.
    const QByteArray once = "\"08:00\",\"Check backups\",\"DANA;NIGHT SHIFT\"\r\n"
                            "\"09:00\",\"HAND OVER\",\"TOM;NIGHT SHIFT\"\r\n"
                            "\"10:00\",\"PLAIN\"\r\n"
                            "\"11:00\",\"FOR A NAME REMOVED\",\"GONE\"\r\n";
    const QByteArray weekly = "\"16:00\",\"team call\",\"SAM\"\r\n";
    TempFolders::writeFile(source.filePath(QStringLiteral("20240315.pdt")), once);
    TempFolders::writeFile(source.filePath(QStringLiteral("Fridays.pdt")), weekly);

    const CalendarExport::Result exported =
        CalendarExport::exportFolder(source.path(), ExportStamp, &book);
    EXPECT_EQ(exported.events, 5);
    const QString urn = QStringLiteral("urn:x-tamsel-quorvane:recipient:");
    // Six attendees from five events, 2 + 2 + 0 + 1 + 1, with the dated file's items first. GONE
    // is exported though the book lacks it, and the space in NIGHT SHIFT is percent-encoded in the
    // address.
    EXPECT_EQ(attendeesOf(exported.text),
              (QStringList{QStringLiteral("DANA ") + urn + QStringLiteral("DANA"),
                           QStringLiteral("NIGHT SHIFT ") + urn + QStringLiteral("NIGHT%20SHIFT"),
                           QStringLiteral("TOM ") + urn + QStringLiteral("TOM"),
                           QStringLiteral("NIGHT SHIFT ") + urn + QStringLiteral("NIGHT%20SHIFT"),
                           QStringLiteral("GONE ") + urn + QStringLiteral("GONE"),
                           QStringLiteral("SAM ") + urn + QStringLiteral("SAM")}));
    EXPECT_TRUE(exported.text.contains("CUTYPE=GROUP"));
    // An event with attendees has its organizer; one without has neither.
    EXPECT_EQ(exported.text.count("ORGANIZER"), 4);

    // Imported elsewhere with the same book, the day files are the same bytes;
    // a name no longer in the book is skipped as an attendee.
    const CalendarImport::Plan plan =
        CalendarImport::plan(exported.text, target.path(), {.book = &book});
    // An unknown attendee costs the item that recipient but not its place in the import, so it is
    // counted in a list apart from the skipped items.
    EXPECT_EQ(plan.skipped.size(), 0);
    ASSERT_EQ(plan.skippedAttendees.size(), 1);
    EXPECT_EQ(plan.skippedAttendees.at(0).reason,
              QStringLiteral("the attendee \"GONE\" is no recipient or group; the item pages the "
                             "default recipient"));
    // The GONE item is among the five, stored without a recipients field. The files can be
    // compared only after this call has written them.
    EXPECT_EQ(CalendarImport::apply(plan, target.path()).added, 5);
    EXPECT_EQ(read(target, "20240315.pdt"),
              QByteArray("\"08:00\",\"Check backups\",\"DANA;NIGHT SHIFT\"\r\n"
                         "\"09:00\",\"HAND OVER\",\"TOM;NIGHT SHIFT\"\r\n"
                         "\"10:00\",\"PLAIN\"\r\n"
                         "\"11:00\",\"FOR A NAME REMOVED\"\r\n"));
    EXPECT_EQ(read(target, "Fridays.pdt"), weekly);

    // Imported again, each item is there already, with its recipients.
    const CalendarImport::Plan again =
        CalendarImport::plan(exported.text, target.path(), {.book = &book});
    EXPECT_TRUE(again.additions.isEmpty());
    // The item that lost GONE counts too: planned again without a recipient, it matches the line
    // stored without one.
    EXPECT_EQ(again.skipped.size(), 5);
}

// Takes the ways an attendee can resolve, one event each: a CN that matches whatever its case
// (dana is DANA), no match at all, the exporter's own address with its %20 decoded, no attendee,
// and a CN holding a semicolon. The last must not match, because DANA;SAM in a day file's
// recipients field would mean two recipients.
TEST_F(CalendarRecipientsTest, AttendeesAreMappedByNameAndTheOthersListedAsSkipped) {
    const RecipientBook book = teamBook();
    // The default recipient's item of that time and message is another item.
    TempFolders::writeFile(target.filePath(QStringLiteral("20240315.pdt")),
                           "\"01:00\",\"Meet\"\r\n");
    const QByteArray text = calendarOf({
        QStringLiteral("SUMMARY:Meet\nATTENDEE;CN=dana:mailto:dana@example.org\n"
                       "ATTENDEE;CN=Bob:mailto:bob@example.org"),
        QStringLiteral("SUMMARY:Only strangers\nATTENDEE;CN=Bob:mailto:bob@example.org\n"
                       "ATTENDEE:mailto:eve@example.org"),
        QStringLiteral("SUMMARY:By our own address\n"
                       "ATTENDEE:urn:x-tamsel-quorvane:recipient:NIGHT%20SHIFT"),
        QStringLiteral("SUMMARY:Nobody"),
        // A name that is no name of the book's kind is a stranger too.
        QStringLiteral("SUMMARY:Odd\nATTENDEE;CN=\"DANA;SAM\":mailto:x@example.org"),
    });

    const CalendarImport::Plan plan = CalendarImport::plan(text, target.path(), {.book = &book});

    QStringList added;
    for (const CalendarImport::Addition& addition : plan.additions)
        added.append(CalendarImport::describe(addition));
    // Items left without a recipient go to the default one and come out in capitals, while those
    // for DANA and NIGHT SHIFT keep their small letters. Meet is added beside the 01:00 Meet
    // already there, as that one has no recipient.
    EXPECT_EQ(added, (QStringList{QStringLiteral("20240315.pdt 01:00 Meet to DANA"),
                                  QStringLiteral("20240315.pdt 02:00 ONLY STRANGERS"),
                                  QStringLiteral("20240315.pdt 03:00 By our own address to "
                                                 "NIGHT SHIFT"),
                                  QStringLiteral("20240315.pdt 04:00 NOBODY"),
                                  QStringLiteral("20240315.pdt 05:00 ODD")}));
    QStringList skipped;
    for (const CalendarImport::Skip& skip : plan.skippedAttendees)
        skipped.append(CalendarImport::describe(skip));
    // Four entries, 1 + 2 + 1. The summary is quoted as the calendar has it, not in capitals; a CN
    // is followed by its address in angle brackets, and an attendee without one is named by the
    // address alone.
    EXPECT_EQ(
        skipped,
        (QStringList{QStringLiteral("\"Meet\" 2024-03-15 01:00: the attendee \"Bob "
                                    "<mailto:bob@example.org>\" is no recipient or group; the item "
                                    "pages DANA"),
                     QStringLiteral("\"Only strangers\" 2024-03-15 02:00: the attendee \"Bob "
                                    "<mailto:bob@example.org>\" is no recipient or group; the item "
                                    "pages the default recipient"),
                     QStringLiteral("\"Only strangers\" 2024-03-15 02:00: the attendee "
                                    "\"mailto:eve@example.org\" is no recipient or group; the item "
                                    "pages the default recipient"),
                     QStringLiteral("\"Odd\" 2024-03-15 05:00: the attendee \"DANA;SAM "
                                    "<mailto:x@example.org>\" is no recipient or group; the item "
                                    "pages the default recipient")}));
    EXPECT_EQ(plan.skipped.size(), 0);
}

TEST_F(CalendarRecipientsTest, AMailRecipientIsItsMailtoAddressBothWays) {
    // Comes before the book is built, because LEE's entry there uses the mail channel.
    if (!DeliveryChannels::fromName(QStringLiteral("mail")))
        GTEST_SKIP() << "the mail channel is not built in";
    const RecipientBook book =
        teamBook(R"(, {"address": "lee@example.org", "channel": "mail", "name": "LEE"})");
    TempFolders::writeFile(source.filePath(QStringLiteral("20240315.pdt")),
                           "\"08:00\",\"Backups done\",\"LEE\"\r\n");
    const CalendarExport::Result exported =
        CalendarExport::exportFolder(source.path(), ExportStamp, &book);
    EXPECT_EQ(attendeesOf(exported.text),
              QStringList{QStringLiteral("LEE mailto:lee@example.org")});

    // Another calendar program's name for the same address.
    const QByteArray text =
        calendarOf({QStringLiteral("SUMMARY:Backups done\n"
                                   "ATTENDEE;CN=Lee Smith:mailto:LEE@example.org")});
    const CalendarImport::Plan plan = CalendarImport::plan(text, target.path(), {.book = &book});
    ASSERT_EQ(plan.additions.size(), 1);
    EXPECT_EQ(plan.additions.at(0).recipients, QStringLiteral("LEE"));
    EXPECT_EQ(plan.additions.at(0).message, QStringLiteral("Backups done"));
    EXPECT_TRUE(plan.skippedAttendees.isEmpty());
}
