/*
 * Raises tray signals and sends window messages, then checks which of them open the window. A
 * double-click on the icon reaches the window as a message; Subclass, which HookWindow puts in
 * front of the window's own procedure, stops the timer and shows the window, or shows only a
 * message box while a page is being sent. The first fixture runs this path with a tray icon and a
 * fake timer. The second leaves the tray out and follows how messages are passed on and how the
 * hook comes off again.
 */
#include "tests/support/QtPrinters.h"

#include "ProgramIdentity.h"
#include "platform/tray/SystemTray.h"
#include "platform/tray/WindowProcedure.h"
#include "schedule/RowList.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleTimer.h"
#include "shell/ShellTray.h"
#include "shell/Subclass.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QCoreApplication>
#include <QPixmap>
#include <QWidget>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// A filled square is enough, since the tests only ask that the icon is not null. It is made in a
// function because a QPixmap needs the QGuiApplication to exist, which is not yet so when globals
// are built.
QIcon someIcon() {
    QPixmap picture(32, 32);
    picture.fill(Qt::darkBlue);
    return QIcon(picture);
}

// The main window with its tray icon and hook, its timer running as after a
// load with complete settings; showing the window is the window's own part.
class SubclassTest : public ::testing::Test {
protected:
    SubclassTest() {
        window.setObjectName(QStringLiteral("frmDesktop"));
        shellTray.ShellTrayAdd(&window, someIcon());
        subclass.HookWindow(&window);
        Timer1.setEnabled(true);
    }

    QSystemTrayIcon* icon() { return tray.icon(&window, ShellTray::IconId); }
    // Raises the icon's signal as Qt does when the user acts on it. The icon has to be in the
    // tray: after ShellTrayDelete icon() returns null and there is nothing to raise it on.
    void activate(QSystemTrayIcon::ActivationReason reason) { Q_EMIT icon()->activated(reason); }

    // Declared first and so destroyed last, after the tray objects and the hook that refer to it.
    // subclass stands at the end because its functions use the members above it.
    QWidget window;
    SystemTray tray{[] { return true; }};
    ShellTray shellTray{tray};
    bool sending = false; // a page is being sent
    ScriptedMessageBoxes boxes;
    FakeTimer Timer1;
    int shows = 0;
    // The first function is asked when the double-click arrives, so a test can set sending after
    // the hook is in place. shows counts the openings, which the window's visibility alone could
    // not tell.
    Subclass subclass{[this] { return sending; }, boxes,
                      Subclass::Window{[this] { Timer1.setEnabled(false); },
                                       [this] {
                                           ++shows;
                                           window.show();
                                       }}};
};

TEST_F(SubclassTest, ShellTrayAddFillsTheRecordAndPutsTheIconInTheTray) {
    const NOTIFYICONDATA& record = shellTray.record();
    EXPECT_EQ(record.hWnd, &window);
    EXPECT_EQ(record.uID, 125u);
    EXPECT_EQ(record.uFlags, 7u);
    EXPECT_EQ(record.uCallbackMessage, 1025);
    EXPECT_FALSE(record.hIcon.isNull());
    // The tip field: the title, a zero, blanks up to 64 characters.
    ASSERT_EQ(record.szTip.size(), 64);
    // The title has 19 characters, so the zero stands at index 19 and 64 - 19 - 1 = 44 blanks
    // follow. A title of another length moves all these figures.
    EXPECT_EQ(record.szTip.left(19), ProgramIdentity::Title);
    EXPECT_EQ(ProgramIdentity::Title, "Tamsel Quorvane 3.0");
    EXPECT_EQ(record.szTip.at(19), QChar(0));
    EXPECT_EQ(record.szTip.mid(20), QString(44, QLatin1Char(' ')));

    ASSERT_NE(icon(), nullptr);
    // The icon shows the tip only up to the zero, without the padding.
    EXPECT_EQ(icon()->toolTip(), "Tamsel Quorvane 3.0");
    EXPECT_TRUE(icon()->isVisible());
    EXPECT_FALSE(icon()->icon().isNull());
}

TEST_F(SubclassTest, ShellTrayDeleteRemovesTheIcon) {
    shellTray.ShellTrayDelete();
    EXPECT_EQ(icon(), nullptr);
    EXPECT_FALSE(shellTray.added());
}

TEST_F(SubclassTest, DoubleClickWhileHiddenStopsTheTimerAndShowsTheWindow) {
    activate(QSystemTrayIcon::DoubleClick);
    // Checked without turning the event loop: on this kind of tray the double-click has done its
    // work when the signal returns.
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(Timer1.Enabled());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(SubclassTest, DoubleClickWhileVisibleKeepsItVisibleWithTheTimerOff) {
    activate(QSystemTrayIcon::DoubleClick);
    // The second double-click finds the window open. It must not hide it again, as a toggle would,
    // nor start the timer.
    activate(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(Timer1.Enabled());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(SubclassTest, OtherMouseActionsOnTheIconDoNothing) {
    // Trigger, the single click, is ignored here, while on the StatusNotifier tray tested below
    // the same reason opens the window.
    for (const auto reason : {QSystemTrayIcon::Trigger, QSystemTrayIcon::Context,
                              QSystemTrayIcon::MiddleClick, QSystemTrayIcon::Unknown})
        activate(reason);
    // Messages other than the callback, and mouse messages other than 515.
    const std::pair<int, int> messages[] = {{1025, WM_LBUTTONDOWN},
                                            {1025, WM_LBUTTONUP},
                                            {1025, WM_MOUSEMOVE},
                                            {1025, WM_RBUTTONUP},
                                            {1024, WM_LBUTTONDBLCLK},
                                            {1026, WM_LBUTTONDBLCLK},
                                            {515, 1025}};
    // Each pair differs from the double-click's 1025 and 515 in the message or in the mouse
    // action. The last has the two numbers exchanged, so their positions count as well.
    for (const auto& [uMsg, lParam] : messages)
        WindowProcedure::SendMessage(&window, uMsg, ShellTray::IconId, lParam);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(Timer1.Enabled());
    EXPECT_EQ(shows, 0);
}

TEST_F(SubclassTest, TheIconIdentifierIsNotExamined) {
    // 7 is not the identifier the icon was added with, yet the window opens: the message and the
    // mouse action decide.
    WindowProcedure::SendMessage(&window, ShellTray::CallbackMessage, 7, WM_LBUTTONDBLCLK);
    EXPECT_EQ(shows, 1);
}

TEST_F(SubclassTest, DoubleClickWhileAPageIsSentOnlyShowsTheBusyMessage) {
    sending = true;
    Timer1.setEnabled(false); // the tick switched it off around the page
    activate(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(boxes.showedOne("System busy - Sending Message.\r\nPlease try again later.",
                                MessageBoxes::Icon::Information));
    EXPECT_FALSE(window.isVisible());
    // A refusal leaves the timer as it found it. The tick that sends the page switches it on again
    // afterwards, as the test through a real tick shows.
    EXPECT_FALSE(Timer1.Enabled());
    EXPECT_EQ(shows, 0);
}

// A StatusNotifier tray has no double-click: its host's Activate (Qt's
// Trigger) opens the window, or during a page shows the busy message, as
// the double-click does on an embedding tray.
TEST(SubclassOnAStatusNotifierTray, ActivateIsTheDoubleClick) {
    // The expected values follow from sending: idle, the window opens and no box appears; during a
    // page it is the other way round. Window, tray and hook are built anew for each case, so
    // nothing carries over.
    for (const bool sending : {false, true}) {
        SCOPED_TRACE(sending ? "during a page" : "hidden");
        QWidget window;
        SystemTray tray([] { return true; }, TrayKind::StatusNotifier);
        ShellTray shellTray(tray);
        shellTray.ShellTrayAdd(&window, someIcon());
        ScriptedMessageBoxes boxes;
        FakeTimer Timer1;
        Timer1.setEnabled(!sending); // the tick switches it off around a page
        Subclass subclass(
            [sending] { return sending; }, boxes,
            Subclass::Window{[&] { Timer1.setEnabled(false); }, [&] { window.show(); }});
        subclass.HookWindow(&window);

        Q_EMIT tray.icon(&window, ShellTray::IconId)->activated(QSystemTrayIcon::Trigger);
        // Lets an effect that was queued rather than direct arrive before the checks.
        QCoreApplication::processEvents();
        EXPECT_EQ(window.isVisible(), !sending);
        // Off in both cases, for different reasons: stopped by the opening, or already off because
        // of the page.
        EXPECT_FALSE(Timer1.Enabled());
        EXPECT_EQ(boxes.showedOne(Subclass::BusyMessage, MessageBoxes::Icon::Information), sending);
    }
}

// The same through a real tick: the double-click arrives while SendPage waits
// for the modem; the page goes on, and afterwards the timer runs again with
// the window still hidden.
TEST_F(SubclassTest, DoubleClickDuringAPageOfTheScheduleLeavesTheScheduleRunning) {
    // 9 * 3600 seconds is 09:00, the time of the first row, so the first tick finds HELLO due.
    FakeClock clock(QDate(2026, 3, 16), 9 * 3600);
    RowList dayList;
    dayList.add(0, "09:00", "HELLO");
    dayList.add(0, "10:00", "LATER");
    PendingCursor cursor;
    bool timerOnDuringBox = true;
    // The timer's state is caught while the box is up, because after the tick it is on again. The
    // flag starts as true, so the check also fails if no box was shown.
    boxes.onShow([&](const ScriptedMessageBoxes::Shown&) { timerOnDuringBox = Timer1.Enabled(); });
    QStringList paged;
    ScheduleTimer schedule(cursor, dayList, clock, Timer1,
                           {[&] { return clock.today(); }, [](const QDate&) {},
                            [&](const QString& message, const PageRequest&) {
                                // The double-click comes between setting and clearing sending,
                                // while the tick that called this function has not yet returned.
                                // That is the moment at which a shown window would stop the
                                // schedule.
                                sending = true;
                                activate(QSystemTrayIcon::DoubleClick);
                                paged.append(message);
                                sending = false;
                                return PageAttempt::Outcome::Sent;
                            }});
    // The index counts from 1: HELLO is 1, and the 2 expected after the tick is LATER.
    cursor = {1, "09:00", "HELLO", false};
    schedule.start();
    Timer1.tick();

    EXPECT_EQ(paged, QStringList{"HELLO"});
    EXPECT_TRUE(boxes.showedOne(Subclass::BusyMessage, MessageBoxes::Icon::Information));
    EXPECT_FALSE(timerOnDuringBox);
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(Timer1.Enabled());
    EXPECT_EQ(cursor.PendingIndex, 2);

    // After the page a double-click opens the window as usual.
    activate(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(Timer1.Enabled());
}

// The window's own procedure keeps getting every message, the first one
// after the hook was installed included, and its result is returned.
class HookChainTest : public ::testing::Test {
protected:
    // Installed before the tests hook the window, so this is the previous procedure that the hook
    // passes messages on to. It returns ten times the message number, a result that shows the
    // caller the message came through: 1025 gives 10250.
    HookChainTest() {
        WindowProcedure::SetWindowProc(
            &window, [this](QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam) {
                received.append({hWnd, uMsg, wParam, lParam});
                return qintptr(uMsg * 10);
            });
    }

    using Message = std::tuple<QWidget*, int, qintptr, qintptr>;
    QWidget window;
    QList<Message> received;
    ScriptedMessageBoxes boxes;
    int shows = 0;
    int stops = 0;
    // No page is being sent in these tests, so a double-click taken up by the hook shows in both
    // counters.
    Subclass subclass{[] { return false; }, boxes,
                      Subclass::Window{[this] { ++stops; }, [this] { ++shows; }}};
};

TEST_F(HookChainTest, EveryMessageIsPassedOnWithItsResultTheFirstOneToo) {
    subclass.HookWindow(&window);
    EXPECT_TRUE(subclass.hooked());
    EXPECT_EQ(WindowProcedure::SendMessage(&window, 1025, 125, WM_LBUTTONDBLCLK), 10250);
    EXPECT_EQ(WindowProcedure::SendMessage(&window, 1025, 125, WM_LBUTTONDOWN), 10250);
    EXPECT_EQ(WindowProcedure::SendMessage(&window, 16, 1, 2), 160);
    EXPECT_EQ(received, (QList<Message>{{&window, 1025, 125, WM_LBUTTONDBLCLK},
                                        {&window, 1025, 125, WM_LBUTTONDOWN},
                                        {&window, 16, 1, 2}}));
    // Of the three messages only the first opens the window, and it was passed on like the others.
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(stops, 1);
}

TEST_F(HookChainTest, MessagesOfAnotherWindowAreOnlyPassedOn) {
    subclass.HookWindow(&window);
    QWidget other;
    // Called directly, since a message sent to the other window would not go through this hook.
    // The double-click is ignored because the window is not the hooked one, but it still reaches
    // the previous procedure.
    EXPECT_EQ(subclass.SubclassWndProc(&other, 1025, 125, WM_LBUTTONDBLCLK), 10250);
    EXPECT_EQ(shows, 0);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(HookChainTest, UnhookWindowPutsThePreviousProcedureBack) {
    subclass.HookWindow(&window);
    subclass.UnhookWindow();
    EXPECT_FALSE(subclass.hooked());
    EXPECT_EQ(WindowProcedure::SendMessage(&window, 1025, 125, WM_LBUTTONDBLCLK), 10250);
    // The result is 10250 with or without the hook, so it is this counter that tells that the hook
    // is out.
    EXPECT_EQ(shows, 0);
    subclass.UnhookWindow(); // nothing installed: nothing happens
    EXPECT_EQ(WindowProcedure::SendMessage(&window, 1025, 125, WM_LBUTTONDBLCLK), 10250);
    EXPECT_EQ(received.size(), 2);
}

TEST_F(HookChainTest, AHookThatCouldNotBeInstalledLeavesDoubleClicksWithoutEffect) {
    // A null window cannot be hooked. The UnhookWindow that follows must then leave the procedure
    // of window alone, so message 5 still returns 50.
    subclass.HookWindow(nullptr);
    EXPECT_FALSE(subclass.hooked());
    WindowProcedure::SendMessage(&window, 1025, 125, WM_LBUTTONDBLCLK);
    EXPECT_EQ(shows, 0);
    subclass.UnhookWindow();
    EXPECT_EQ(WindowProcedure::SendMessage(&window, 5, 0, 0), 50);
}

TEST_F(HookChainTest, AHookGoneWithItsOwnerLeavesThePreviousProcedure) {
    {
        Subclass shortLived([] { return false; }, boxes,
                            Subclass::Window{[] {}, [this] { ++shows; }});
        shortLived.HookWindow(&window);
    }
    // shortLived is gone without a call of UnhookWindow, so its destruction had to put the
    // previous procedure back. Otherwise the message would go to an object that no longer exists.
    EXPECT_EQ(WindowProcedure::SendMessage(&window, 1025, 125, WM_LBUTTONDBLCLK), 10250);
    EXPECT_EQ(shows, 0);
}

TEST_F(HookChainTest, UnhookAfterTheWindowIsGoneDoesNothing) {
    auto* doomed = new QWidget;
    subclass.HookWindow(doomed);
    delete doomed;
    // The widget was deleted with the hook still on it. UnhookWindow has to notice that and leave
    // the freed widget untouched, and still report no hook afterwards.
    subclass.UnhookWindow();
    EXPECT_FALSE(subclass.hooked());
}

} // namespace
