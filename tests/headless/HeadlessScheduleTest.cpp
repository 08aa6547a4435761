#include "headless/HeadlessSchedule.h"
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageAttempt.h"
#include "dispatch/PageRecorder.h"
#include "platform/MousePointer.h"
#include "platform/WakeAlarm.h"
#include "platform/serial/TermiosSerialControl.h"
#include "schedule/DayFiles.h"
#include "settings/Recipients.h"
#include "settings/SettingsState.h"
#include "tests/support/CompleteKeyMap.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

class NoPointer final : public MousePointer {
public:
    void set(Shape) override {}
    Shape current() const override { return Shape::Default; }
};

// Hands every record of the modem dialogue to the schedule's log.
class ToSchedule final : public PageRecorder {
public:
    HeadlessSchedule* schedule = nullptr;
    void record(const PageAttempt& attempt) override { schedule->pageRecorded(attempt); }
};

// The headless schedule over a real program folder, with a fake clock
// (Monday 5 January 2026, 08:00) and timers ticked by hand; COM1 leads to no
// device, so pages fail at once. The log lines are kept.
class HeadlessScheduleTest : public ::testing::Test {
protected:
    HeadlessScheduleTest() {
        settings.ComPort = QStringLiteral("1");
        settings.PagingSequence = QStringLiteral("ATDT12345678,,#<M>**,");
        completeKeyMap(settings);
        settings.NoMessages = QStringLiteral("1");
        recorder.schedule = &schedule;
        modem.setRecorder(&recorder);
    }

    void addItem(const QString& fileName, const QString& time, const QString& message) {
        DayFiles(folders.programFolder()).AppendItem(fileName, time, message);
    }

    TempFolders folders;
    FakeClock clock{QDate(2026, 1, 5), 8 * 3600};
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    NoPointer pointer;
    TermiosSerialControl serial{[](int) { return QString(); }, QString()};
    ModemDialogue modem{settings, serial, clock, boxes, pointer};
    FakeTimer Timer1;
    FakeTimer settle;
    QStringList lines;
    HeadlessSchedule schedule{{clock, modem, Timer1, folders.programFolder(),
                               [this](const QString& line) { lines.append(line); }, &settle}};
    ToSchedule recorder;
};

} // namespace

TEST_F(HeadlessScheduleTest, RunsTodaysItemsAsMinimiseWouldTellingWhatItDoes) {
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("07:00"), QStringLiteral("PAST"));
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:00"), QStringLiteral("FIRST"));
    schedule.start();
    EXPECT_TRUE(Timer1.Enabled());
    EXPECT_EQ(schedule.shownDate(), QDate(2026, 1, 5));
    EXPECT_EQ(schedule.pending().PendingMessage, QStringLiteral("FIRST"));
    EXPECT_EQ(lines, QStringList{QStringLiteral("scheduling the items of 2026-01-05 from ") +
                                 folders.programFolder() +
                                 QStringLiteral(": 2 items; next 09:00 \"FIRST\"")});
    lines.clear();

    // Another program adds an item: followed, always (nobody looks at this list).
    addItem(QStringLiteral("0105.pdt"), QStringLiteral("08:30"), QStringLiteral("YEARLY"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return settle.Enabled(); }, 5000));
    QTest::qWait(50);
    settle.tick();
    EXPECT_EQ(lines,
              QStringList{QStringLiteral("today's items changed: 3 items; next 08:30 \"YEARLY\"")});
    lines.clear();

    // Its page, at its minute, with the outcome.
    clock.setTime(8, 30);
    Timer1.tick();
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral(
        "2026-01-05 08:30:00 page 08:30 \"YEARLY\" through COM1 (no device): not sent: Port "
        "unavailable")))
        << lines.at(0).toStdString();
    EXPECT_EQ(schedule.pending().PendingMessage, QStringLiteral("FIRST"));
    lines.clear();

    // Midnight, with no tick since 08:30 (the computer slept): the 09:00
    // item is told as missed, then the new day's items.
    addItem(QStringLiteral("Tuesdays.pdt"), QStringLiteral("06:00"), QStringLiteral("TUESDAY"));
    clock.set(QDate(2026, 1, 6), 1);
    Timer1.tick();
    EXPECT_EQ(lines, (QStringList{QStringLiteral("2026-01-06 00:00:01 missed 09:00 \"FIRST\" of "
                                                 "2026-01-05: no schedule ran at its time"),
                                  QStringLiteral("a new day, 2026-01-06: 1 items")}));
    EXPECT_EQ(schedule.pending().PendingMessage, QStringLiteral("TUESDAY"));

    schedule.stop();
    EXPECT_FALSE(Timer1.Enabled());
}

TEST_F(HeadlessScheduleTest, APageLineTellsWhenWhatWhereAndHowItEnded) {
    PageAttempt attempt;
    attempt.began = QDateTime(QDate(2026, 1, 5), QTime(8, 30, 0, 250));
    attempt.origin = PageAttempt::Origin::Schedule;
    attempt.timeText = QStringLiteral("08:30");
    attempt.message = QStringLiteral("HI 5 A");
    attempt.comPort = QStringLiteral("1");
    attempt.device = QStringLiteral("/dev/ttyS0");
    EXPECT_EQ(HeadlessSchedule::pageLine(attempt),
              QStringLiteral(
                  "2026-01-05 08:30:00 page 08:30 \"HI 5 A\" through COM1 (/dev/ttyS0): sent"));
    attempt.outcome = PageAttempt::Outcome::NoAnswer;
    attempt.detail = QStringLiteral("no \"OK\" to \"AT\" within 30 seconds");
    EXPECT_EQ(HeadlessSchedule::pageLine(attempt),
              QStringLiteral("2026-01-05 08:30:00 page 08:30 \"HI 5 A\" through COM1 "
                             "(/dev/ttyS0): not sent: No answer: no \"OK\" to \"AT\" within 30 "
                             "seconds"));
}

// A page of the channels beside tone dialing says which way it went.
TEST_F(HeadlessScheduleTest, APageLineNamesAChannelOtherThanToneDialing) {
    PageAttempt attempt;
    attempt.began = QDateTime(QDate(2026, 1, 5), QTime(8, 30));
    attempt.timeText = QStringLiteral("08:30");
    attempt.message = QStringLiteral("HI");
    attempt.comPort = QStringLiteral("1");
    attempt.device = QStringLiteral("/dev/ttyUSB2");
    attempt.channel = DeliveryChannel::Sms;
    attempt.outcome = PageAttempt::Outcome::Rejected;
    attempt.detail = QStringLiteral("+CMS ERROR: 330 (SMSC address unknown)");
    EXPECT_EQ(HeadlessSchedule::pageLine(attempt),
              QStringLiteral("2026-01-05 08:30:00 page 08:30 \"HI\" by SMS through COM1 "
                             "(/dev/ttyUSB2): not sent: Rejected: +CMS ERROR: 330 (SMSC address "
                             "unknown)"));
    attempt.channel = DeliveryChannel::Tap;
    attempt.outcome = PageAttempt::Outcome::Sent;
    EXPECT_TRUE(HeadlessSchedule::pageLine(attempt).endsWith(
        QStringLiteral("\"HI\" by TAP through COM1 (/dev/ttyUSB2): sent")));
}

// A page or missed item of a named recipient says whom it was for, and the
// group it came through.
TEST_F(HeadlessScheduleTest, APageLineNamesTheRecipientAndItsGroup) {
    PageAttempt attempt;
    attempt.began = QDateTime(QDate(2026, 1, 5), QTime(8, 30));
    attempt.timeText = QStringLiteral("08:30");
    attempt.message = QStringLiteral("HI");
    attempt.channel = DeliveryChannel::Wctp;
    attempt.device = QStringLiteral("https://127.0.0.1:8443/wctp");
    attempt.recipient = QStringLiteral("DANA");
    EXPECT_EQ(HeadlessSchedule::pageLine(attempt),
              QStringLiteral("2026-01-05 08:30:00 page 08:30 \"HI\" for DANA by WCTP to "
                             "https://127.0.0.1:8443/wctp: sent"));
    attempt.group = QStringLiteral("NIGHT SHIFT");
    attempt.outcome = PageAttempt::Outcome::Missed;
    attempt.date = QDate(2026, 1, 4);
    attempt.detail = QStringLiteral("no schedule ran at its time");
    EXPECT_EQ(HeadlessSchedule::pageLine(attempt),
              QStringLiteral("2026-01-05 08:30:00 missed 08:30 \"HI\" for DANA in NIGHT SHIFT of "
                             "2026-01-04: no schedule ran at its time"));
}

// Where the record of what was paged cannot be kept (a file stands where the
// state folder should be), the schedule pages on, keeping the record in
// memory, and says so in one line for the whole run.
TEST_F(HeadlessScheduleTest, ARecordOfPagesThatCannotBeKeptIsToldOnceAndTheScheduleGoesOn) {
    const QString blocker = folders.root() + QStringLiteral("/blocked");
    TempFolders::writeFile(blocker, QByteArray());
    QStringList told;
    HeadlessSchedule blocked{{clock, modem, Timer1, folders.programFolder(),
                              [&told](const QString& line) { told.append(line); }, &settle,
                              blocker + QStringLiteral("/state")}};
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:10"), QStringLiteral("ONE"));
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:20"), QStringLiteral("TWO"));
    blocked.start();
    for (const int minute : {10, 20}) {
        clock.setTime(8, minute);
        Timer1.tick();
    }
    EXPECT_EQ(lines.size(), 2) << "both paged";
    ASSERT_EQ(told.size(), 2) << told.join(u'\n').toStdString();
    const QString failure =
        QStringLiteral("The record of pages sent could not be kept: ") + blocker;
    EXPECT_EQ(told.filter(QRegularExpression(u'^' + QRegularExpression::escape(failure))).size(), 1)
        << told.join(u'\n').toStdString();

    // The clock set back and the schedule started again: nothing is paged twice.
    clock.setTime(8, 0);
    blocked.start();
    EXPECT_EQ(blocked.pending().PendingIndex, 0);
    EXPECT_TRUE(told.constLast().endsWith(QStringLiteral("2 items; nothing more to page today")))
        << told.constLast().toStdString();
}

// The clock set back over midnight: the list goes back to that date, told in
// a line, and its item later than the clock is paged at its time.
TEST_F(HeadlessScheduleTest, AClockSetBackOverMidnightGoesBackToThatDatesItems) {
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("23:45"), QStringLiteral("LATE"));
    addItem(QStringLiteral("20260106.pdt"), QStringLiteral("08:00"), QStringLiteral("TUESDAY"));
    clock.set(QDate(2026, 1, 6), 30);
    schedule.start();
    EXPECT_EQ(schedule.pending().PendingMessage, QStringLiteral("TUESDAY"));
    lines.clear();

    clock.set(QDate(2026, 1, 5), 23 * 3600 + 30 * 60);
    Timer1.tick();
    EXPECT_EQ(lines, QStringList{QStringLiteral("the clock went back to 2026-01-05: 1 items")});
    EXPECT_EQ(schedule.shownDate(), QDate(2026, 1, 5));
    EXPECT_EQ(schedule.pending().PendingMessage, QStringLiteral("LATE"));
    EXPECT_EQ(lines.size(), 1) << "nothing paged at once";
}

// Asked to, the schedule sets the computer's wake alarm a minute before its
// next page (the pending item, else the first item of the next two days),
// afresh as pages go; asked not to, it clears it.
TEST_F(HeadlessScheduleTest, TheWakeAlarmIsSetAMinuteBeforeTheNextPage) {
    WakeAlarm alarm;
    if (!alarm.available())
        GTEST_SKIP() << alarm.unavailableReason().toStdString();
    HeadlessSchedule waking{{clock,
                             modem,
                             Timer1,
                             folders.programFolder(),
                             [](const QString&) {},
                             &settle,
                             {},
                             nullptr,
                             &alarm}};
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:00"), QStringLiteral("TODAY"));
    addItem(QStringLiteral("Tuesdays.pdt"), QStringLiteral("07:30"), QStringLiteral("TOMORROW"));
    waking.start();
    settings.WakeForNextPage = true;
    waking.applySettings(settings);
    EXPECT_EQ(alarm.armedAt(), QDateTime(QDate(2026, 1, 5), QTime(8, 59)));

    clock.setTime(9, 0);
    Timer1.tick(); // today's page (it fails: no device), then nothing more today
    waking.timer().stop();
    waking.applySettings(settings);
    EXPECT_EQ(alarm.armedAt(), QDateTime(QDate(2026, 1, 6), QTime(7, 29)));

    settings.WakeForNextPage = false;
    waking.applySettings(settings);
    EXPECT_FALSE(alarm.armedAt().isValid());
}

// An item naming a group pages each member of the user's recipient book,
// read from its file in the settings folder, in the group's order in one
// tick, each page told with whom it was for.
TEST_F(HeadlessScheduleTest, AnItemNamingAGroupPagesEachMemberOfTheUsersBook) {
    TempFolders::writeFile(RecipientBook::userPath(), R"({
        "recipients": [{"name": "DANA", "channel": "tone", "address": "ATDT5550001,,<M>"},
                       {"name": "BEN", "channel": "tone", "address": "ATDT5550002,,<M>"}],
        "groups": [{"name": "NIGHT SHIFT", "members": ["BEN", "DANA"]}]})");
    DayFiles(folders.programFolder())
        .AppendItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:30"), QStringLiteral("CHECK"),
                    QStringLiteral("NIGHT SHIFT"));
    schedule.start();
    lines.clear();
    clock.setTime(8, 30);
    Timer1.tick();
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines.at(0).startsWith(QStringLiteral(
        "2026-01-05 08:30:00 page 08:30 \"CHECK\" for BEN in NIGHT SHIFT through COM1")))
        << lines.at(0).toStdString();
    EXPECT_TRUE(lines.at(1).startsWith(QStringLiteral(
        "2026-01-05 08:30:00 page 08:30 \"CHECK\" for DANA in NIGHT SHIFT through COM1")))
        << lines.at(1).toStdString();
}
