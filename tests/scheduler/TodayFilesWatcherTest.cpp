#include "tests/support/QtPrinters.h"

#include "schedule/DayFiles.h"
#include "schedule/DayList.h"
#include "schedule/RowList.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleTimer.h"
#include "scheduler/TodayFilesWatcher.h"
#include "tests/support/ClockedTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"
#include "tests/support/TempFolders.h"

#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Today is Monday 5 January 2026; its day files are 20260105.pdt,
// Mondays.pdt, Day_5.pdt and 0105.pdt.
const QDate Today(2026, 1, 5);
const QString Once = QStringLiteral("20260105.pdt");
const QString Weekly = QStringLiteral("Mondays.pdt");
const QString Monthly = QStringLiteral("Day_5.pdt");
const QString Yearly = QStringLiteral("0105.pdt");

// A real program folder whose day files other programs change, its
// schedule and the watcher between them. The file system's reports arrive
// for real; the settling interval passes when the test ticks its timer or
// moves the clock on through it. The calendar's date change does what the
// front ends' does: today's files watched, then the day list read from the
// folder. At 08:00 the schedule was started for today with "09:00 FIRST"
// pending; every page is kept as "time message".
class WatchedDay {
public:
    WatchedDay() {
        addItem(Once, QStringLiteral("09:00"), QStringLiteral("FIRST"));
        schedule.startForToday();
    }

    void addItem(const QString& fileName, const QString& time, const QString& message) const {
        ASSERT_TRUE(DayFiles(folder()).AppendItem(fileName, time, message).done());
    }
    // A record added by a program that writes the file itself, in one write
    // and without the folder's lock: only the file changes, not the folder.
    void appendRecord(const QString& fileName, const QByteArray& record) const {
        QFile file(path(fileName));
        ASSERT_TRUE(file.open(QIODevice::Append));
        ASSERT_EQ(file.write(record), record.size());
    }
    QString folder() const { return folders.programFolder(); }
    QString path(const QString& fileName) const { return QDir(folder()).filePath(fileName); }

    // The file system reported a change: the settling interval runs.
    [[nodiscard]] bool changeNoticed() {
        return QTest::qWaitFor([this] { return settle.Enabled(); }, 5000);
    }
    // Whatever the file system still reports of the change arrives first.
    void settleNow() {
        QTest::qWait(50);
        settle.tick();
    }
    // The change noticed and the settling interval over.
    void look() {
        ASSERT_TRUE(changeNoticed());
        settleNow();
    }

    // The schedule's timer ticks each second of the clock's day up to the time.
    void runTo(QTime end) {
        while (clock.timeOfDaySeconds() < end.msecsSinceStartOfDay() / 1000) {
            clock.set(clock.today(), clock.timeOfDaySeconds() + 1);
            Timer1.tick();
        }
    }
    void tickAt(int hours, int minutes, int seconds = 0) {
        clock.setTime(hours, minutes, seconds);
        Timer1.tick();
    }

    // The day list as "time message" texts.
    QStringList rows() const {
        QStringList texts;
        for (const RowList::Row& row : dayList.rows())
            texts << row.text + u' ' + row.subItem;
        return texts;
    }

    TempFolders folders;
    FakeClock clock{Today, 8 * 3600};
    RowList dayList;
    PendingCursor cursor;
    FakeTimer Timer1;
    ClockedTimer settle{clock};
    QDate calendar;
    bool sending = false;
    bool unseen = true;
    QStringList pages;
    ScheduleTimer schedule{
        cursor, dayList, clock, Timer1,
        ScheduleTimer::Window{[this] { return calendar; },
                              [this](const QDate& date) {
                                  calendar = date;
                                  if (date == clock.today())
                                      watcher.watch();
                                  DayList::LoadItemsForDate(dayList, folder(), date);
                              },
                              [this](const QString& message, const PageRequest& request) {
                                  pages.append(request.timeText + u' ' + message);
                                  return PageAttempt::Outcome::Sent;
                              }}};
    TodayFilesWatcher watcher{
        folder(), clock, schedule, [this] { return sending; }, [this] { return unseen; }, &settle};
    QSignalSpy followed{&watcher, &TodayFilesWatcher::followed};
};

} // namespace

// Every way another program changes one of today's four files is followed:
// a file made (the folder changes), a record appended (only the file
// changes), a rewrite through Temp.pdt renamed over the file (a new file
// for the system, watched from then on). The list is read afresh and the
// cursor goes to the first row to come; the settling timer stops.
TEST(TodayFilesWatcherTest, FollowsEveryWayTodaysFilesChange) {
    WatchedDay day;
    EXPECT_EQ(day.watcher.watchedPaths(), (QStringList{day.folder(), day.path(Once)}));
    day.clock.setTime(8, 10);
    struct Step {
        const char* what;
        std::function<void()> change;
        QString pending;
        int rows;
    };
    const Step steps[] = {
        {"the weekly file made, with a row already past",
         [&] {
             day.addItem(Weekly, QStringLiteral("08:05"), QStringLiteral("PAST"));
             day.addItem(Weekly, QStringLiteral("08:30"), QStringLiteral("WEEKLY"));
         },
         QStringLiteral("08:30 WEEKLY"), 3},
        {"a record appended to a file watched since the start",
         [&] { day.appendRecord(Once, "\"08:25\",\"APPENDED\"\r\n"); },
         QStringLiteral("08:25 APPENDED"), 4},
        {"the monthly file made",
         [&] { day.addItem(Monthly, QStringLiteral("08:20"), QStringLiteral("MONTHLY")); },
         QStringLiteral("08:20 MONTHLY"), 5},
        {"the yearly file made",
         [&] { day.addItem(Yearly, QStringLiteral("08:15"), QStringLiteral("YEARLY")); },
         QStringLiteral("08:15 YEARLY"), 6},
        {"a record removed by a rewrite renamed over the file",
         [&] {
             ASSERT_TRUE(DayFiles(day.folder())
                             .RemoveItem(Yearly, QStringLiteral("08:15"), QStringLiteral("YEARLY"))
                             .done());
         },
         QStringLiteral("08:20 MONTHLY"), 5},
        {"a record appended to the file the rename put in place",
         [&] { day.appendRecord(Yearly, "\"08:12\",\"AGAIN\"\r\n"); },
         QStringLiteral("08:12 AGAIN"), 6},
    };
    int followed = 0;
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        day.look();
        EXPECT_EQ(day.followed.count(), ++followed);
        EXPECT_EQ(day.cursor.PendingTime + u' ' + day.cursor.PendingMessage, step.pending);
        EXPECT_EQ(day.rows().size(), step.rows);
        EXPECT_FALSE(day.settle.Enabled());
        EXPECT_TRUE(day.Timer1.Enabled()) << "the schedule goes on";
    }
    EXPECT_EQ(day.watcher.watchedPaths(),
              (QStringList{day.folder(), day.path(Once), day.path(Weekly), day.path(Monthly),
                           day.path(Yearly)}));
}

// A look that finds today's files as they were read reloads nothing: the
// same content written again, and the folder's other files (another date's
// or weekday's file, the scratch file of a rewrite, the key map).
TEST(TodayFilesWatcherTest, ALookThatFindsTodaysFilesAsTheyWereReloadsNothing) {
    struct Case {
        const char* what;
        std::function<void(WatchedDay&)> change;
    };
    const Case cases[] = {
        {"today's file rewritten through Temp.pdt with the same records",
         [](WatchedDay& day) {
             ASSERT_TRUE(DayFiles(day.folder())
                             .RemoveItem(Once, QStringLiteral("07:00"), QStringLiteral("NONE"))
                             .done());
         }},
        {"today's file written over with the same bytes",
         [](WatchedDay& day) {
             const QByteArray bytes = TempFolders::readFile(day.path(Once));
             TempFolders::writeFile(day.path(Once), bytes);
         }},
        {"tomorrow's dated file",
         [](WatchedDay& day) {
             day.addItem(QStringLiteral("20260106.pdt"), QStringLiteral("08:30"),
                         QStringLiteral("TOMORROW"));
         }},
        {"another weekday's file",
         [](WatchedDay& day) {
             day.addItem(QStringLiteral("Tuesdays.pdt"), QStringLiteral("08:30"),
                         QStringLiteral("TUESDAY"));
         }},
        {"Temp.pdt",
         [](WatchedDay& day) {
             TempFolders::writeFile(day.path(QStringLiteral("Temp.pdt")),
                                    "\"08:30\",\"SCRATCH\"\r\n");
         }},
        {"the key map",
         [](WatchedDay& day) {
             TempFolders::writeFile(day.path(QStringLiteral("KeyMap.dat")), "A=1\r\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchedDay day;
        day.clock.setTime(8, 10);
        c.change(day);
        day.look();
        EXPECT_EQ(day.followed.count(), 0);
        EXPECT_FALSE(day.settle.Enabled()) << "no further look";
        EXPECT_EQ(day.rows(), QStringList{QStringLiteral("09:00 FIRST")});
        EXPECT_EQ(day.cursor.PendingMessage, QStringLiteral("FIRST"));
    }
}

// A burst is looked at once it has been quiet for half a second, but a second
// after its first change at the latest: a script that edits more often than
// that does not hold the reload back. A look the schedule turns away (a page
// being sent) is repeated a whole half second later. A burst is followed
// once, and the next change begins a burst of its own.
TEST(TodayFilesWatcherTest, ABurstIsFollowedOnceQuietButAtTheLatestASecondAfterItsFirstChange) {
    WatchedDay day;
    QList<int> every200;
    for (int at = 200; at < 3000; at += 200)
        every200.append(at);
    struct Case {
        const char* what;
        QList<int> laterChanges; // milliseconds after the first change
        int followedAfter;       // milliseconds after the first change
        int sendingUntil;        // a page is being sent until then (milliseconds)
    };
    const Case cases[] = {
        {"a single change", {}, 500, 0},
        {"a second change within the quiet half second", {300}, 800, 0},
        {"a change every 200 ms, on and on", every200, 1000, 0},
        {"a change just before the second is over", {400, 800, 999}, 1000, 0},
        {"a page being sent at the cut-short look", {200, 400, 600, 800}, 1500, 1200},
    };
    int added = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const qsizetype before = day.followed.count();
        // The first change, for real: today's file gains an item.
        ++added;
        day.addItem(Once, QStringLiteral("23:%1").arg(added, 2, 10, QChar(u'0')),
                    QStringLiteral("LATE %1").arg(added));
        ASSERT_TRUE(day.changeNoticed());
        QTest::qWait(50); // whatever else the file system reports of it
        day.sending = c.sendingUntil > 0;
        int at = 0;
        while (day.followed.count() == before && at < 3000) {
            if (at == c.sendingUntil)
                day.sending = false;
            if (c.laterChanges.contains(at))
                day.watcher.folderChanged();
            day.settle.advance(1);
            ++at;
        }
        EXPECT_EQ(at, c.followedAfter);
        EXPECT_EQ(day.rows().size(), 1 + added);
        EXPECT_FALSE(day.settle.Enabled());
        day.settle.advance(2000);
        EXPECT_EQ(day.followed.count(), before + 1) << "followed once";
    }
}

// The reload waits while a page is being sent, while the pending row is due
// (it is paged first), and between midnight and the tick that rolls over
// (which reads the new day's files itself): the watcher looks again each
// settling interval. While the list is in view the change is left to the
// next reading (Minimise). Either way the change is paged, and nothing twice.
TEST(TodayFilesWatcherTest, TheReloadWaitsUntilTheScheduleAllowsItAndHappensLater) {
    struct Case {
        const char* what;
        std::function<void(WatchedDay&)> holdBack; // before the change
        QString file, time, message;               // the change
        bool looksAgain; // held back, the watcher looks again each interval
        std::function<void(WatchedDay&)> letGo;
        int followed;
        QStringList pages; // until 10:00
    };
    const Case cases[] = {
        {"a page being sent",
         [](WatchedDay& day) {
             day.clock.setTime(8, 10);
             day.sending = true;
         },
         Weekly, QStringLiteral("08:30"), QStringLiteral("LATER"), true,
         [](WatchedDay& day) {
             day.sending = false;
             day.settle.tick();
         },
         1, QStringList{QStringLiteral("08:30 LATER"), QStringLiteral("09:00 FIRST")}},
        {"the pending row due", [](WatchedDay& day) { day.clock.setTime(9, 0); }, Weekly,
         QStringLiteral("09:30"), QStringLiteral("LATER"), true,
         [](WatchedDay& day) {
             day.Timer1.tick();
             day.settle.tick();
         },
         1, QStringList{QStringLiteral("09:00 FIRST"), QStringLiteral("09:30 LATER")}},
        {"past midnight before the roll-over",
         [](WatchedDay& day) {
             // The new day's files, as looked at after midnight.
             day.clock.set(Today.addDays(1), 0.5);
             day.addItem(QStringLiteral("Tuesdays.pdt"), QStringLiteral("00:00"),
                         QStringLiteral("MIDNIGHT"));
             day.look();
         },
         QStringLiteral("Tuesdays.pdt"), QStringLiteral("06:00"), QStringLiteral("LATER"), true,
         [](WatchedDay& day) {
             day.Timer1.tick();
             day.settle.tick();
         },
         0, QStringList{QStringLiteral("00:00 MIDNIGHT"), QStringLiteral("06:00 LATER")}},
        {"the list in view",
         [](WatchedDay& day) {
             day.clock.setTime(8, 10);
             day.unseen = false;
             day.schedule.stop();
         },
         Weekly, QStringLiteral("08:30"), QStringLiteral("LATER"), false,
         [](WatchedDay& day) {
             day.settle.tick();
             day.unseen = true;
             day.schedule.startForToday();
         },
         0, QStringList{QStringLiteral("08:30 LATER"), QStringLiteral("09:00 FIRST")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WatchedDay day;
        c.holdBack(day);
        const QStringList rows = day.rows();
        day.addItem(c.file, c.time, c.message);
        day.look();
        EXPECT_EQ(day.followed.count(), 0);
        EXPECT_EQ(day.rows(), rows) << "the list stays as it was";
        EXPECT_EQ(day.settle.Enabled(), c.looksAgain);
        if (c.looksAgain) {
            EXPECT_EQ(day.settle.Interval(), TodayFilesWatcher::SettleMilliseconds);
        }

        c.letGo(day);
        EXPECT_TRUE(day.rows().contains(c.time + u' ' + c.message));
        EXPECT_EQ(day.followed.count(), c.followed);
        EXPECT_FALSE(day.settle.Enabled());
        day.runTo(QTime(10, 0));
        EXPECT_EQ(day.pages, c.pages);
    }
}

// What a reload pages is measured from the list's last reading and the first
// change noticed since, kept while the reload waits: a row whose minute came
// later is paged however late the reload runs; one whose minute had passed
// when the change was noticed is not, nor a row removed before its minute;
// a row paged before the reload is not paged again although it moved down
// the list. A look that finds the files as they were read starts afresh.
TEST(TodayFilesWatcherTest, AReloadPagesWhatCameDueSinceTheFirstChangeOnceAndNothingElse) {
    WatchedDay day;

    day.clock.setTime(8, 2);
    day.addItem(Once, QStringLiteral("08:05"), QStringLiteral("SOON"));
    day.addItem(Once, QStringLiteral("08:15"), QStringLiteral("GONE"));
    day.look();
    ASSERT_EQ(day.cursor.PendingMessage, QStringLiteral("SOON"));

    // Changed a second before SOON's minute; the reload waits until SOON is paged.
    day.clock.setTime(8, 4, 59);
    ASSERT_TRUE(DayFiles(day.folder())
                    .RemoveItem(Once, QStringLiteral("08:15"), QStringLiteral("GONE"))
                    .done());
    day.addItem(Weekly, QStringLiteral("08:04"), QStringLiteral("PASSED"));
    day.addItem(Weekly, QStringLiteral("08:10"), QStringLiteral("ADDED"));
    ASSERT_TRUE(day.changeNoticed());
    day.clock.setTime(8, 5);
    day.settleNow();
    EXPECT_EQ(day.followed.count(), 1) << "SOON is due";
    day.tickAt(8, 5);
    day.settle.tick();
    EXPECT_EQ(day.followed.count(), 2);
    EXPECT_EQ(day.cursor.PendingMessage, QStringLiteral("ADDED"));

    // Added while a page is being sent, for a minute that comes before the
    // reload can run; a later change of the burst does not move its beginning.
    day.clock.setTime(8, 6);
    day.addItem(Once, QStringLiteral("08:08"), QStringLiteral("MEANWHILE"));
    ASSERT_TRUE(day.changeNoticed());
    day.sending = true;
    day.settleNow();
    day.clock.setTime(8, 9);
    day.watcher.folderChanged();
    day.settle.tick();
    day.clock.setTime(8, 9, 30);
    day.sending = false;
    day.settle.tick();
    EXPECT_EQ(day.followed.count(), 3);
    EXPECT_EQ(day.cursor.PendingMessage, QStringLiteral("MEANWHILE"));
    day.runTo(QTime(8, 20));

    // A look at 08:20 finds today's files unchanged; a row added at 08:40 for
    // 08:30 had passed when it was noticed.
    TempFolders::writeFile(day.path(QStringLiteral("Temp.pdt")), "\"08:30\",\"SCRATCH\"\r\n");
    day.look();
    day.clock.setTime(8, 40);
    day.addItem(Weekly, QStringLiteral("08:30"), QStringLiteral("TOO LATE"));
    day.look();
    EXPECT_EQ(day.followed.count(), 4);
    EXPECT_EQ(day.cursor.PendingMessage, QStringLiteral("FIRST"));

    day.runTo(QTime(10, 0));
    EXPECT_EQ(day.pages,
              (QStringList{QStringLiteral("08:05 SOON"), QStringLiteral("08:08 MEANWHILE"),
                           QStringLiteral("08:10 ADDED"), QStringLiteral("09:00 FIRST")}));
}
