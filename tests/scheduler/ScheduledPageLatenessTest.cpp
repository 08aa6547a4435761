#include "tests/support/CompleteKeyMap.h"
#include "tests/support/QtPrinters.h"
// How late a scheduled page began against its item's time of day, as the
// page log keeps it: the schedule over the real modem dialogue, paging
// through the modem simulator on a pseudo-terminal.
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageLog.h"
#include "platform/TerminalMousePointer.h"
#include "schedule/RowList.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleTimer.h"
#include "settings/SettingsState.h"
#include "tests/dispatch/ClockDriver.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SimulatedModemPort.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QDate Monday(2026, 3, 16);

// Two items at 09:00: the second is paged once the first page has ended,
// and its record says how long it waited.
TEST(ScheduledPageLateness, PageThatWaitedBehindAnotherRecordsHowLateItBegan) {
    FakeClock clock(Monday, 9 * 3600);
    ClockDriver driver(clock, 0.05); // fake seconds per real millisecond
    SimulatedModemPort simulated;
    SettingsState settings;
    settings.ComPort = QStringLiteral("1");
    settings.PagingSequence = QStringLiteral("ATDT12345678,,#<M>**,");
    completeKeyMap(settings);
    ScriptedMessageBoxes boxes;
    TerminalMousePointer pointer;
    QTemporaryDir folder;
    PageLog log(folder.path(), settings, boxes);
    ModemDialogue dialogue(settings, simulated.control, clock, boxes, pointer);
    dialogue.setRecorder(&log);

    RowList dayList;
    dayList.add(0, QStringLiteral("09:00"), QStringLiteral("FIRST"));
    dayList.add(0, QStringLiteral("09:00"), QStringLiteral("SECOND"));
    PendingCursor cursor{1, QStringLiteral("09:00"), QStringLiteral("FIRST"), false};
    FakeTimer Timer1;
    ScheduleTimer schedule(cursor, dayList, clock, Timer1,
                           {[] { return Monday; }, [](const QDate&) {},
                            [&](const QString& message, const PageRequest& request) {
                                return dialogue.SendPage(message, request).outcome;
                            }});
    schedule.start();

    Timer1.tick();
    Timer1.tick();

    const QList<PageAttempt> records = log.records();
    ASSERT_EQ(records.size(), 2);
    EXPECT_EQ(records[0].message, QStringLiteral("FIRST"));
    EXPECT_EQ(records[0].lateSeconds, 0);
    EXPECT_EQ(records[0].outcome, PageAttempt::Outcome::Sent);
    EXPECT_EQ(records[1].message, QStringLiteral("SECOND"));
    EXPECT_EQ(records[1].timeText, QStringLiteral("09:00"));
    EXPECT_EQ(records[1].outcome, PageAttempt::Outcome::Sent);
    // The first page took at least the two pauses after its "OK"s.
    ASSERT_GE(records[0].durationMs, 1500);
    ASSERT_TRUE(records[1].lateSeconds.has_value());
    EXPECT_EQ(*records[1].lateSeconds, QTime(9, 0).secsTo(records[1].began.time()));
    EXPECT_GE(*records[1].lateSeconds, records[0].durationMs / 1000);
}

} // namespace
