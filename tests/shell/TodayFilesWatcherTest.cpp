#include "DesktopFixture.h"
#include "QtPrinters.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The main window over a real program folder whose day files another
// program changes: the file system's reports arrive for real, the settling
// interval passes when the test ticks its timer. Today is Monday 5 January
// 2026; its day files are 20260105.pdt, Mondays.pdt, Day_05.pdt and 0105.pdt.
class TodayFilesWatcherTest : public DesktopFixture {
protected:
    // The window goes before the settling timer it uses.
    ~TodayFilesWatcherTest() override {
        followed.reset();
        window.reset();
    }

    // The window loaded with complete settings: hidden in the tray, the
    // schedule running, "09:00 FIRST" pending.
    void loadHidden() {
        storeCompleteSettings();
        addItem(QStringLiteral("20260105.pdt"), QStringLiteral("09:00"), QStringLiteral("FIRST"));
        window = std::make_unique<frmDesktop>(
            G, DesktopServices{
                   clock, boxes, pointer, help, store, modem, timer, tray, *dialogsInUse,
                   folders.programFolder(), QStringLiteral("/opt/tq/bin/tamsel-quorvane"),
                   QStringLiteral("/opt/tq/share/help/Lumrik.html"), [this] { return trayThere; },
                   removeFile, pageLog, notifications, &settle});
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

    FakeTimer settle;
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
    G.Dispatch.SendingBusy = -1;
    settleNow();
    EXPECT_EQ(rows().size(), 2) << "not in the middle of a page";
    G.Dispatch.SendingBusy = 0;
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
