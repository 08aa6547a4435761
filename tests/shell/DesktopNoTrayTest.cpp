#include "tests/support/QtPrinters.h"
// A desktop without a system tray: "hidden" means minimised to the task
// bar, restoring the window acts as the tray double-click, and the timer
// runs exactly while the window is not shown normally. A second start asks
// for the window the same way.
#include "calendar/Calendar.h"
#include "shell/Subclass.h"
#include "tests/shell/DesktopFixture.h"

#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>

using Icon = MessageBoxes::Icon;

class DesktopNoTray : public DesktopFixture {
protected:
    DesktopNoTray() { trayThere = false; }

    // Restoring the minimised window from the task bar.
    void restoreFromTaskBar() {
        window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
        QCoreApplication::processEvents();
    }
    bool shownNormally() const { return window->isVisible() && !window->isMinimized(); }
};

TEST_F(DesktopNoTray, CompleteSettingsStartMinimisedWithTheTimerOn) {
    storeCompleteSettings();
    load();
    EXPECT_TRUE(window->hidesByMinimising());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->isHiddenToTray());
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(boxes.count(), 0);
    // Minimised, it is still named by the program's title.
    EXPECT_EQ(window->windowIconText(), ProgramIdentity::Title);
}

TEST_F(DesktopNoTray, IncompleteSettingsShowTheWindowNormally) {
    load();
    EXPECT_TRUE(shownNormally());
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(dialogs.opened, QStringList({"frmSetting"}));
}

TEST_F(DesktopNoTray, RestoringActsAsTheTrayDoubleClickAndMinimiseMinimises) {
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("09:00"), QStringLiteral("LATER"));
    storeCompleteSettings();
    load();
    ASSERT_TRUE(window->isMinimized());

    restoreFromTaskBar();
    EXPECT_TRUE(shownNormally());
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(boxes.count(), 0);

    window->calendar().setValue(QDate(2026, 3, 1));
    window->findChild<QPushButton*>(QStringLiteral("cmdMinimise"))->click();
    EXPECT_TRUE(window->isVisible()); // still in the task bar
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(window->calendar().Value(), QDate(2026, 1, 5));
    EXPECT_EQ(G.Pending.PendingIndex, 1);

    // Minimised by the desktop itself: the same as Minimise.
    restoreFromTaskBar();
    ASSERT_FALSE(timer.Enabled());
    window->calendar().setValue(QDate(2026, 3, 1));
    window->showMinimized();
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(window->calendar().Value(), QDate(2026, 1, 5));
}

TEST_F(DesktopNoTray, RestoringDuringAPageIsRefusedAndTheWindowStaysMinimised) {
    storeCompleteSettings();
    load();
    // The tick switches the timer off around a page; the window is asked for meanwhile.
    timer.setEnabled(false);
    sendingSimulated = true;
    restoreFromTaskBar();
    QTest::qWait(50);
    EXPECT_TRUE(boxes.showedOne(Subclass::BusyMessage, Icon::Information));
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(window->isHiddenToTray());
    EXPECT_FALSE(timer.Enabled()); // the page's tick switches it on again

    // After the page the window opens.
    sendingSimulated = false;
    timer.setEnabled(true);
    restoreFromTaskBar();
    EXPECT_TRUE(shownNormally());
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(DesktopNoTray, ATrayAppearingLaterTakesTheIconAndTheWindowHidesThere) {
    storeCompleteSettings();
    load();
    ASSERT_TRUE(window->isMinimized());
    ASSERT_NE(tray.icon(window.get(), ShellTray::IconId), nullptr); // kept for a tray to come

    trayThere = true;
    tray.checkAvailability();
    EXPECT_FALSE(window->hidesByMinimising());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isHiddenToTray());
    EXPECT_TRUE(timer.Enabled());

    // The tray's double-click now opens it, and Minimise hides it.
    tray.icon(window.get(), ShellTray::IconId)->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(shownNormally());
    EXPECT_FALSE(timer.Enabled());
    window->findChild<QPushButton*>(QStringLiteral("cmdMinimise"))->click();
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(timer.Enabled());

    // The tray goes away while the window is hidden in it: back to the task bar.
    trayThere = false;
    tray.checkAvailability();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(window->isMinimized());
    EXPECT_TRUE(timer.Enabled());
}

TEST_F(DesktopNoTray, ASecondStartAsksForTheWindowAsADoubleClickDoes) {
    for (const bool withTray : {false, true}) {
        SCOPED_TRACE(withTray ? "tray" : "no tray");
        trayThere = withTray;
        storeCompleteSettings();
        load();
        ASSERT_TRUE(window->isHiddenToTray());

        sendingSimulated = true;
        timer.setEnabled(false);
        window->showRequested();
        EXPECT_TRUE(boxes.showedOne(Subclass::BusyMessage, Icon::Information));
        EXPECT_TRUE(window->isHiddenToTray());

        sendingSimulated = false;
        timer.setEnabled(true);
        window->showRequested();
        EXPECT_TRUE(shownNormally());
        EXPECT_FALSE(timer.Enabled());
        // Asked again while shown: it stays shown, the timer off.
        window->showRequested();
        EXPECT_TRUE(shownNormally());
        EXPECT_FALSE(timer.Enabled());
        window.reset();
        boxes.clear();
    }
}
