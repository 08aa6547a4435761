#include "tests/shell/DesktopFixture.h"
#include "tests/support/FakeTimer.h"
#include "tests/support/QtPrinters.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace {

// The main window over a real program folder whose day files another
// program changes: what the window tells the watcher of today's files
// (whether its list is in view, whether its modem sends a page) and when it
// has them read (the load, Minimise, the roll-over). The watcher's own rules
// are tested beside it. The file system's reports arrive for real, the
// settling interval passes when the test ticks its timer. Today is Monday
// 5 January 2026; its day files are 20260105.pdt, Mondays.pdt, Day_5.pdt and
// 0105.pdt.
class DesktopTodayFilesTest : public DesktopFixture {
protected:
    // The window goes before the settling timer it uses.
    ~DesktopTodayFilesTest() override {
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

    FakeTimer settle;
    std::unique_ptr<QSignalSpy> followed;
};

} // namespace

TEST_F(DesktopTodayFilesTest, AChangeToTodaysFilesWhileHiddenReloadsTheWindowsList) {
    loadHidden();
    clock.setTime(8, 10);

    // A new file of today (the weekly one), with an item already past and one to come.
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:05"), QStringLiteral("PAST"));
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:30"), QStringLiteral("EARLIER"));
    ASSERT_TRUE(changeNoticed()) << "the load watches today's files";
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
}

TEST_F(DesktopTodayFilesTest, WhileTheWindowIsVisibleNothingChangesUntilMinimise) {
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

    // Minimise reads the files itself, also a change not yet looked at: the
    // look that follows finds them as Minimise read them.
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:20"), QStringLiteral("SOONER"));
    ASSERT_TRUE(changeNoticed());
    QTest::qWait(50);
    control<QPushButton>("cmdMinimise")->click();
    EXPECT_EQ(rows(), (QStringList{QStringLiteral("08:20 SOONER"), QStringLiteral("08:30 EARLIER"),
                                   QStringLiteral("09:00 FIRST")}));
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("SOONER"));
    settle.tick();
    EXPECT_EQ(followed->count(), 0);
    EXPECT_FALSE(settle.Enabled());
}

// While the window's modem sends a page the list is not read afresh under it.
TEST_F(DesktopTodayFilesTest, TheReloadWaitsWhileTheWindowSendsAPage) {
    loadHidden();
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("08:30"), QStringLiteral("SOONER"));
    ASSERT_TRUE(changeNoticed());
    sendingSimulated = true;
    settleNow();
    EXPECT_EQ(rows(), QStringList{QStringLiteral("09:00 FIRST")}) << "not in the middle of a page";
    EXPECT_TRUE(settle.Enabled()) << "it looks again after the next interval";
    sendingSimulated = false;
    settle.tick();
    EXPECT_EQ(G.Pending.PendingMessage, QStringLiteral("SOONER"));
    EXPECT_EQ(followed->count(), 1);
}

// Midnight: the tick's roll-over reads the new day (its first row is paged
// at once), and from then on the new day's files are the ones watched.
TEST_F(DesktopTodayFilesTest, AfterTheRollOverTheNewDaysFilesAreWatched) {
    loadHidden();
    addItem(QStringLiteral("20260106.pdt"), QStringLiteral("08:30"), QStringLiteral("TOMORROW"));
    addItem(QStringLiteral("20260106.pdt"), QStringLiteral("00:00"), QStringLiteral("MIDNIGHT"));
    addItem(QStringLiteral("Tuesdays.pdt"), QStringLiteral("08:30"), QStringLiteral("TUESDAY"));
    ASSERT_TRUE(changeNoticed());
    settleNow();
    ASSERT_EQ(followed->count(), 0);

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
