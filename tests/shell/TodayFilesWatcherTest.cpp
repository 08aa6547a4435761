#include "ClockedTimer.h"
#include "DesktopFixture.h"
#include "QtPrinters.h"
#include "dispatch/PageAttempt.h"
#include "dispatch/PageRecorder.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// Each call of SendPage as "time message".
class RecordedPages final : public PageRecorder {
public:
    void record(const PageAttempt& attempt) override {
        pages.append(attempt.timeText + u' ' + attempt.message);
    }
    QStringList pages;
};

// The main window over a real program folder whose day files another
// program changes: the file system's reports arrive for real, the settling
// interval passes when the test ticks its timer or moves the clock on
// through it. Today is Monday 5 January
// 2026; its day files are 20260105.pdt, Mondays.pdt, Day_05.pdt and 0105.pdt.
class TodayFilesWatcherTest : public DesktopFixture {
protected:
    // The window goes before the settling timer it uses.
    ~TodayFilesWatcherTest() override {
        modem.setRecorder(nullptr);
        followed.reset();
        window.reset();
    }

    // The window loaded with complete settings: hidden in the tray, the
    // schedule running, "09:00 FIRST" pending.
    void loadHidden() {
        storeCompleteSettings();
        addItem(QStringLiteral("20260105.pdt"), QStringLiteral("09:00"), QStringLiteral("FIRST"));
        window = std::make_unique<frmDesktop>(
            G,
            DesktopServices{clock, boxes, pointer, help, store, modem, timer, tray, *dialogsInUse,
                            folders.programFolder(), QStringLiteral("/opt/tq/bin/tamsel-quorvane"),
                            QStringLiteral("/opt/tq/share/help/Lumrik.html"),
                            [this] { return trayThere; }, removeFile, pageLog, notifications,
                            &settle, [this] { return pageBeingSent(); }});
        followed = std::make_unique<QSignalSpy>(&window->todayFilesWatcher(),
                                                &TodayFilesWatcher::followed);
        window->Form_Load();
        ASSERT_TRUE(window->isHiddenToTray());
        ASSERT_TRUE(timer.Enabled());
        ASSERT_EQ(rows(), QStringList{QStringLiteral("09:00 FIRST")});
        ASSERT_EQ(G.Pending.PendingIndex, 1);
    }

    // The file system reported a change: the settling interval runs.
    [[nodiscard]] bool changeNoticed() {
        return QTest::qWaitFor([this] { return settle.Enabled(); }, 5000);
    }
    // Whatever the file system still reports of the change arrives first.
    void settleNow() {
        QTest::qWait(50);
        settle.tick();
    }

    ClockedTimer settle{clock};
    std::unique_ptr<QSignalSpy> followed;
};

} // namespace

TEST_F(TodayFilesWatcherTest, AChangeToTodaysFilesWhileHiddenReloadsTheListAndMovesTheCursor) {
    loadHidden();
    clock.setTime(8, 10);

    // A new file of today (the weekly one), with an item already past and one to come.
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:05"), QStringLiteral("PAST"));
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:30"), QStringLiteral("EARLIER"));
    ASSERT_TRUE(changeNoticed());
    settleNow();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("08:05 PAST"), QStringLiteral("08:30 EARLIER"),
                                   QStringLiteral("09:00 FIRST")}));
    EXPECT_EQ(G.Pending.PendingIndex, 2) << "the first item later than now; nothing past";
    EXPECT_EQ(G.Pending.PendingTime, QStringLiteral("08:30"));
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("EARLIER"));
    EXPECT_FALSE(settle.Enabled());
    EXPECT_TRUE(timer.Enabled()) << "the schedule goes on";
    EXPECT_TRUE(window->isHiddenToTray());
    EXPECT_EQ(followed->count(), 1);

    // An item appended to a file that was there already shows on the file alone.
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("08:20"), QStringLiteral("APPENDED"));
    ASSERT_TRUE(changeNoticed());
    settleNow();
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("APPENDED"));
    EXPECT_EQ(rows().size(), 4);

    // A removal by a rewrite through Temp.pdt, renamed over the file.
    DayFiles(folders.programFolder())
        .RemoveItem(QStringLiteral("20260105.pdt"), QStringLiteral("08:20"),
                    QStringLiteral("APPENDED"));
    ASSERT_TRUE(changeNoticed());
    settleNow();
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("EARLIER"));
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(followed->count(), 3);

    // The file replaced by the rename is still watched: a later append is seen.
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("08:15"), QStringLiteral("AGAIN"));
    ASSERT_TRUE(changeNoticed());
    settleNow();
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("AGAIN"));
}

TEST_F(TodayFilesWatcherTest, WhileTheWindowIsVisibleNothingChangesUntilMinimise) {
    loadHidden();
    window->showRequested(); // the tray's double-click
    ASSERT_FALSE(window->isHiddenToTray());
    ASSERT_FALSE(timer.Enabled());

    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:30"), QStringLiteral("EARLIER"));
    ASSERT_TRUE(changeNoticed());
    settleNow();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("09:00 FIRST")}) << "the user's list stays";
    EXPECT_EQ(G.Pending.PendingIndex, 1);
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("FIRST"));
    EXPECT_FALSE(settle.Enabled()) << "the change is not taken up later behind the user's back";
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(followed->count(), 0);

    // Minimise reads the files itself.
    control<QPushButton>("cmdMinimise")->click();
    EXPECT_EQ(rows(),
              (QStringList{QStringLiteral("08:30 EARLIER"), QStringLiteral("09:00 FIRST")}));
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("EARLIER"));
}

// The pending row's minute has come: it (and the rows of that minute behind
// it) is paged first; the same while a page is being sent.
TEST_F(TodayFilesWatcherTest, TheReloadWaitsForADuePageAndForAPageBeingSent) {
    loadHidden();
    clock.setTime(9, 0);
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:30"), QStringLiteral("LATER"));
    ASSERT_TRUE(changeNoticed());
    settleNow();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("09:00 FIRST")}) << "FIRST is due";
    EXPECT_TRUE(settle.Enabled()) << "it looks again after the next interval";

    timer.tick(); // pages FIRST (there is no modem: the page fails)
    EXPECT_EQ(G.Pending.PendingIndex, 0);
    settle.tick();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("09:00 FIRST"), QStringLiteral("09:30 LATER")}));
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("LATER")) << "FIRST is not paged again";
    EXPECT_FALSE(settle.Enabled());

    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:10"), QStringLiteral("SOONER"));
    ASSERT_TRUE(changeNoticed());
    sendingSimulated = true;
    settleNow();
    EXPECT_EQ(rows().size(), 2) << "not in the middle of a page";
    sendingSimulated = false;
    settle.tick();
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("SOONER"));
}

TEST_F(TodayFilesWatcherTest, OtherFilesOfTheFolderChangeNothingAndANewDaysFilesAreWatched) {
    loadHidden();
    addItem(QStringLiteral("20260106.pdt"), QStringLiteral("08:30"), QStringLiteral("TOMORROW"));
    addItem(QStringLiteral("20260106.pdt"), QStringLiteral("00:00"), QStringLiteral("MIDNIGHT"));
    addItem(QStringLiteral("Tuesdays.pdt"), QStringLiteral("08:30"), QStringLiteral("TUESDAY"));
    TempFolders::writeFile(path(QStringLiteral("Temp.pdt")), "\"08:30\",\"SCRATCH\"\r\n");
    ASSERT_TRUE(changeNoticed());
    settleNow();
    EXPECT_EQ(followed->count(), 0);
    EXPECT_FALSE(settle.Enabled());
    EXPECT_EQ(rows(), QStringList{QStringLiteral("09:00 FIRST")});

    // Midnight: the tick's roll-over reads the new day (its first row is paged
    // at once), and from then on the new day's files are the ones watched.
    clock.set(QDate(2026, 1, 6), 5);
    timer.tick();
    EXPECT_EQ(rows().size(), 3);
    EXPECT_EQ(G.Pending.PendingIndex, 2) << "MIDNIGHT was paged at once";
    addItem(QStringLiteral("Tuesdays.pdt"), QStringLiteral("07:00"), QStringLiteral("MORNING"));
    ASSERT_TRUE(changeNoticed()) << "an append to the new day's weekly file";
    settleNow();
    EXPECT_EQ(followed->count(), 1);
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("MORNING"));
}

// A burst is looked at once it has been quiet for half a second, but a second
// after its first change at the latest: a script that edits more often than
// that does not hold the reload back. A look the schedule turns away (a page
// being sent) is repeated a whole half second later.
TEST_F(TodayFilesWatcherTest, ABurstIsFollowedOnceQuietButAtTheLatestASecondAfterItsFirstChange) {
    loadHidden();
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
        const int before = int(followed->count());
        // The first change, for real: today's file gains an item.
        ++added;
        addItem(QStringLiteral("20260105.pdt"),
                QStringLiteral("23:%1").arg(added, 2, 10, QChar(u'0')),
                QStringLiteral("LATE %1").arg(added));
        ASSERT_TRUE(changeNoticed());
        QTest::qWait(50); // whatever else the file system reports of it
        sendingSimulated = c.sendingUntil > 0;
        int at = 0;
        while (followed->count() == before && at < 3000) {
            if (at == c.sendingUntil)
                sendingSimulated = false;
            if (c.laterChanges.contains(at))
                window->todayFilesWatcher().folderChanged();
            settle.advance(1);
            ++at;
        }
        EXPECT_EQ(at, c.followedAfter);
        EXPECT_EQ(rows().size(), 1 + added);
        EXPECT_FALSE(settle.Enabled());
    }
}

// What the reload pages is measured from the list's last reading and the
// first change noticed since: a row whose minute came later is paged however
// late the reload runs, one whose minute had passed is not, a row removed
// before its minute is not, and a row paged before the reload is not paged
// again although its position in the list moved.
TEST_F(TodayFilesWatcherTest, AReloadPagesWhatCameDueSinceTheChangeOnceAndNothingElse) {
    loadHidden(); // 08:00, "09:00 FIRST" pending
    RecordedPages recorded;
    modem.setRecorder(&recorded);
    const QString today = QStringLiteral("20260105.pdt");
    const QString weekly = QStringLiteral("Mondays.pdt");
    const auto tickAt = [this](int hours, int minutes, int seconds = 0) {
        clock.setTime(hours, minutes, seconds);
        timer.tick();
    };

    clock.setTime(8, 2);
    addItem(today, QStringLiteral("08:05"), QStringLiteral("SOON"));
    addItem(today, QStringLiteral("08:15"), QStringLiteral("GONE"));
    ASSERT_TRUE(changeNoticed());
    settleNow();
    ASSERT_EQ(G.Pending.PendingMessage, QStringLiteral("SOON"));

    // Changed a second before SOON's minute; the reload waits until SOON is paged.
    clock.setTime(8, 4, 59);
    DayFiles(folders.programFolder())
        .RemoveItem(today, QStringLiteral("08:15"), QStringLiteral("GONE"));
    addItem(weekly, QStringLiteral("08:03"), QStringLiteral("PASSED"));
    addItem(weekly, QStringLiteral("08:10"), QStringLiteral("ADDED"));
    ASSERT_TRUE(changeNoticed());
    clock.setTime(8, 5);
    settleNow();
    EXPECT_EQ(followed->count(), 1) << "SOON is due";
    tickAt(8, 5);
    settle.tick();
    EXPECT_EQ(followed->count(), 2);
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("08:03 PASSED"), QStringLiteral("08:05 SOON"),
                                   QStringLiteral("08:10 ADDED"), QStringLiteral("09:00 FIRST")}));
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("ADDED"));

    // Added while a page is being sent, for a minute that comes before the
    // reload can run: due since the change, so paged at the next tick.
    clock.setTime(8, 6);
    addItem(today, QStringLiteral("08:08"), QStringLiteral("MEANWHILE"));
    ASSERT_TRUE(changeNoticed());
    sendingSimulated = true;
    settleNow();
    clock.setTime(8, 9, 30);
    sendingSimulated = false;
    settle.tick();
    EXPECT_EQ(followed->count(), 3);
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("MEANWHILE"));

    tickAt(8, 9, 31);
    tickAt(8, 10);
    tickAt(9, 0);
    tickAt(10, 0);
    EXPECT_EQ(recorded.pages,
              (QStringList{QStringLiteral("08:05 SOON"), QStringLiteral("08:08 MEANWHILE"),
                           QStringLiteral("08:10 ADDED"), QStringLiteral("09:00 FIRST")}));
}
