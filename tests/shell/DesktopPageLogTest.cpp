#include "tests/support/QtPrinters.h"
// The page log in the main window: the "Page Log..." command, the balloon
// message of a failed page while the window is hidden, and the lateness of
// a scheduled page that waited behind another one.
#include "dispatch/PageLog.h"
#include "shell/Notifications.h"
#include "shell/PageLogWindow.h"
#include "tests/shell/DesktopFixture.h"

#include <QAction>
#include <gtest/gtest.h>

namespace {

class RecordingNotifications final : public Notifications {
public:
    void showMessage(const QString& title, const QString& text) override {
        shown.append({title, text});
    }
    QList<std::pair<QString, QString>> shown;
};

class DesktopPageLog : public DesktopFixture {
protected:
    DesktopPageLog() {
        pageLog = &log;
        notifications = &notices;
        modem.setRecorder(&log);
    }
    ~DesktopPageLog() override { modem.setRecorder(nullptr); }

    // Loaded with complete settings, so the window is hidden and the
    // schedule runs; the item is due a minute later. The port has no device.
    void loadHiddenWithItemAt0801() {
        storeCompleteSettings();
        addItem(QStringLiteral("20260105.pdt"), QStringLiteral("08:01"), QStringLiteral("HI"));
        load();
        ASSERT_TRUE(window->isHiddenToTray());
        ASSERT_TRUE(timer.Enabled());
    }

    PageLog log{folders.stateFolder(), G.Settings, boxes};
    RecordingNotifications notices;
};

TEST_F(DesktopPageLog, FailedPageWhileHiddenIsAnnouncedByTheTrayBalloon) {
    for (const QString& noMessages : {QStringLiteral("0"), QStringLiteral("1")}) {
        SCOPED_TRACE(noMessages.toStdString());
        window.reset();
        notices.shown.clear();
        QFile::remove(log.filePath());
        QFile::remove(path(QStringLiteral("20260105.pdt")));
        clock.set(QDate(2026, 1, 5), 8 * 3600);
        loadHiddenWithItemAt0801();
        G.Settings.NoMessages = noMessages;
        const qsizetype boxesBefore = boxes.shown().size();

        clock.advance(60);
        timer.tick();

        const QList<PageAttempt> records = log.records();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].outcome, PageAttempt::Outcome::PortUnavailable);
        EXPECT_EQ(records[0].origin, PageAttempt::Origin::Schedule);
        EXPECT_EQ(records[0].timeText, QStringLiteral("08:01"));
        EXPECT_EQ(records[0].lateSeconds, 0);
        ASSERT_EQ(notices.shown.size(), 1);
        EXPECT_EQ(notices.shown[0].first, ProgramIdentity::Title);
        EXPECT_EQ(notices.shown[0].second,
                  QStringLiteral("Page not sent: HI\nPort unavailable: ") + records[0].detail);
        // The failure box as before: shown unless unattended.
        EXPECT_EQ(boxes.shown().size() - boxesBefore, noMessages == QStringLiteral("0") ? 1 : 0);
        EXPECT_TRUE(timer.Enabled());
        EXPECT_EQ(G.Pending.PendingIndex, 0); // no retry: the cursor moved on
    }
}

TEST_F(DesktopPageLog, NoBalloonWhileTheWindowIsSeenOrWithoutATray) {
    // A test page: the window is visible.
    load(); // incomplete settings: the window is shown
    ASSERT_FALSE(window->isHiddenToTray());
    G.Settings.ComPort = QStringLiteral("1");
    G.Settings.PagingSequence = QStringLiteral("ATDT1<M>");
    modem.SendPage(QStringLiteral("123"), PageRequest::test());
    EXPECT_EQ(log.records().size(), 1);
    EXPECT_TRUE(notices.shown.isEmpty());

    // No tray: the window is minimised for hidden; the log keeps the record.
    window.reset();
    trayThere = false;
    loadHiddenWithItemAt0801();
    clock.advance(60);
    timer.tick();
    EXPECT_EQ(log.records().size(), 2);
    EXPECT_TRUE(notices.shown.isEmpty());
}

TEST_F(DesktopPageLog, PageLogCommandOpensTheLogBesideTheWindow) {
    load();
    modem.SendPage(QStringLiteral("HI"), PageRequest::test());
    auto* mnuPageLog = window->findChild<QAction*>(QStringLiteral("mnuPageLog"));
    ASSERT_NE(mnuPageLog, nullptr);
    EXPECT_TRUE(mnuPageLog->isEnabled());

    mnuPageLog->trigger();

    auto* pageLogWindow = window->findChild<PageLogWindow*>(QStringLiteral("PageLogWindow"));
    ASSERT_NE(pageLogWindow, nullptr);
    EXPECT_TRUE(pageLogWindow->isVisible());
    EXPECT_FALSE(pageLogWindow->isModal());
    EXPECT_EQ(pageLogWindow->rowCount(), 1);

    // A page recorded while it is open shows at once; the command shows the same window.
    modem.SendPage(QStringLiteral("AGAIN"), PageRequest::test());
    pageLogWindow->close();
    mnuPageLog->trigger();
    EXPECT_EQ(window->findChildren<PageLogWindow*>().size(), 1);
    EXPECT_TRUE(pageLogWindow->isVisible());
    EXPECT_EQ(pageLogWindow->cellText(0, PageLogWindow::Message), QStringLiteral("AGAIN"));
}

TEST_F(DesktopPageLog, WithoutALogTheCommandIsOff) {
    pageLog = nullptr;
    load();
    EXPECT_FALSE(window->findChild<QAction*>(QStringLiteral("mnuPageLog"))->isEnabled());
}

} // namespace
