/*
 * Drives SystemTray through Shell_NotifyIcon and checks both the icons it keeps and the messages
 * it sends back. The fixture gives a window a procedure that stores what arrives in `received`, so
 * a test adds an icon, emits that icon's Qt signal itself and compares the list. Icons are looked
 * up by window and identifier together. Whether a tray exists is answered by the fixture's
 * `trayThere`, which the tray reads through a callback, so a changed value is noticed at
 * checkAvailability or at the tray's own poll.
 */
#include "tests/support/QtPrinters.h"

#include "platform/tray/SystemTray.h"
#include "platform/tray/WindowProcedure.h"

#include <QCoreApplication>
#include <QMenu>
#include <QPixmap>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>
#include <tuple>

namespace {

// Each call builds a new icon with a cache key of its own, so a changed key shows that an icon was
// set again, whatever its colour.
QIcon someIcon(Qt::GlobalColor colour = Qt::darkBlue) {
    QPixmap picture(16, 16);
    picture.fill(colour);
    return QIcon(picture);
}

// All fields are filled in whatever the flags say. A test that passes fewer flags can therefore
// check that the tray ignores the fields they do not name.
NOTIFYICONDATA record(QWidget* window, unsigned id = 125,
                      unsigned flags = NIF_MESSAGE | NIF_ICON | NIF_TIP) {
    NOTIFYICONDATA data;
    data.hWnd = window;
    data.uID = id;
    data.uFlags = flags;
    // The tray sends this number back as uMsg, so the expected messages in the tests repeat it.
    data.uCallbackMessage = 1025;
    data.hIcon = someIcon();
    data.szTip = QStringLiteral("Tip");
    return data;
}

// A window whose procedure records what the tray sends it.
class SystemTrayTest : public ::testing::Test {
protected:
    using Message = std::tuple<int, qintptr, qintptr>; // uMsg, wParam, lParam

    SystemTrayTest() {
        // The constructor body runs after the members declared below are built, so the window and
        // the list are ready before a message can arrive.
        WindowProcedure::SetWindowProc(&window,
                                       [this](QWidget*, int uMsg, qintptr wParam, qintptr lParam) {
                                           received.append({uMsg, wParam, lParam});
                                           // Called after the message is stored, so a test can act
                                           // from inside the procedure and still find the message
                                           // that led to it.
                                           if (onMessage)
                                               onMessage();
                                           return qintptr(0);
                                       });
    }

    QWidget window;
    // Declared before the tray because the tray's callback reads it: it already holds true while
    // the tray is constructed, and it is destroyed after the tray. The same order keeps the window
    // alive until the tray is gone.
    bool trayThere = true;
    SystemTray tray{[this] { return trayThere; }};
    QList<Message> received;
    std::function<void()> onMessage;
};

TEST_F(SystemTrayTest, AddModifyAndDeleteByWindowAndIdentifier) {
    EXPECT_TRUE(tray.Shell_NotifyIcon(NIM_ADD, record(&window)));
    EXPECT_FALSE(tray.Shell_NotifyIcon(NIM_ADD, record(&window))) << "added twice";
    EXPECT_TRUE(tray.Shell_NotifyIcon(NIM_ADD, record(&window, 126)));
    // The pointer is kept over the modify below: the new tip shows up on the same object, so
    // NIM_MODIFY changes an icon in place.
    QSystemTrayIcon* icon = tray.icon(&window, 125);
    ASSERT_NE(icon, nullptr);
    EXPECT_NE(tray.icon(&window, 126), icon);
    EXPECT_TRUE(icon->isVisible());
    EXPECT_EQ(icon->toolTip(), "Tip");

    NOTIFYICONDATA changed = record(&window, 125, NIF_TIP);
    changed.szTip = QStringLiteral("Other");
    EXPECT_TRUE(tray.Shell_NotifyIcon(NIM_MODIFY, changed));
    EXPECT_EQ(icon->toolTip(), "Other");
    // Modifying an identifier that was not added answers false.
    EXPECT_FALSE(tray.Shell_NotifyIcon(NIM_MODIFY, record(&window, 999)));

    EXPECT_TRUE(tray.Shell_NotifyIcon(NIM_DELETE, record(&window)));
    EXPECT_EQ(tray.icon(&window, 125), nullptr);
    EXPECT_FALSE(tray.Shell_NotifyIcon(NIM_DELETE, record(&window))) << "deleted twice";
    EXPECT_NE(tray.icon(&window, 126), nullptr);

    EXPECT_FALSE(tray.Shell_NotifyIcon(NIM_ADD, record(nullptr)));
    // Icon 126 still exists here, so it is the operation number that is refused, not the key.
    EXPECT_FALSE(tray.Shell_NotifyIcon(7, record(&window, 126)));
}

TEST_F(SystemTrayTest, TheTipEndsAtTheFirstZeroAndHoldsAtMost63Characters) {
    NOTIFYICONDATA data = record(&window);
    // 19 characters, a zero and 44 blanks make 64; the tip is the 19 before the zero.
    data.szTip = QStringLiteral("Tamsel Quorvane 3.0") + QChar(0) + QString(44, QLatin1Char(' '));
    tray.Shell_NotifyIcon(NIM_ADD, data);
    EXPECT_EQ(tray.icon(&window, 125)->toolTip(), "Tamsel Quorvane 3.0");

    // With no zero in the text, the length limit cuts it: of 70 characters the first 63 stay.
    data.szTip = QString(70, QLatin1Char('x'));
    tray.Shell_NotifyIcon(NIM_MODIFY, data);
    EXPECT_EQ(tray.icon(&window, 125)->toolTip(), QString(63, QLatin1Char('x')));
}

TEST_F(SystemTrayTest, OnlyTheFieldsTheFlagsNameChange) {
    tray.Shell_NotifyIcon(NIM_ADD, record(&window));
    QSystemTrayIcon* icon = tray.icon(&window, 125);
    const qint64 before = icon->icon().cacheKey();
    // The record carries a new tip and a new icon but names only the icon, so the old tip must
    // survive.
    NOTIFYICONDATA data = record(&window, 125, NIF_ICON);
    data.szTip = QStringLiteral("not taken");
    data.hIcon = someIcon(Qt::red);
    tray.Shell_NotifyIcon(NIM_MODIFY, data);
    EXPECT_EQ(icon->toolTip(), "Tip");
    EXPECT_NE(icon->icon().cacheKey(), before);
}

// Each mouse action arrives as the callback message, with the identifier in
// wParam and the mouse messages a click, double-click or context click makes.
// A StatusNotifier tray's Activate (Qt's Trigger) is its double-click.
TEST_F(SystemTrayTest, MouseActionsReachTheWindowAsTheCallbackMessage) {
    // The kind is given here, while the fixture's tray finds its own. This lets one test cover
    // both kinds without a real tray of either.
    SystemTray statusNotifier([] { return true; }, TrayKind::StatusNotifier);
    EXPECT_EQ(tray.kind(), TrayKind::Embedding);
    EXPECT_EQ(statusNotifier.kind(), TrayKind::StatusNotifier);
    // The two kinds differ only for Trigger: an embedding tray turns it into the pair 513 and 514,
    // a StatusNotifier tray into a single 515. Unknown sends nothing in both.
    const struct {
        SystemTray* tray;
        QSystemTrayIcon::ActivationReason reason;
        QList<Message> messages;
    } cases[] = {
        {&tray, QSystemTrayIcon::DoubleClick, {{1025, 125, 515}}},
        {&tray, QSystemTrayIcon::Trigger, {{1025, 125, 513}, {1025, 125, 514}}},
        {&tray, QSystemTrayIcon::Context, {{1025, 125, 516}, {1025, 125, 517}}},
        {&tray, QSystemTrayIcon::MiddleClick, {{1025, 125, 519}, {1025, 125, 520}}},
        {&tray, QSystemTrayIcon::Unknown, {}},
        {&statusNotifier, QSystemTrayIcon::Trigger, {{1025, 125, 515}}},
        {&statusNotifier, QSystemTrayIcon::Context, {{1025, 125, 516}, {1025, 125, 517}}},
        {&statusNotifier, QSystemTrayIcon::MiddleClick, {{1025, 125, 519}, {1025, 125, 520}}},
        {&statusNotifier, QSystemTrayIcon::Unknown, {}},
    };
    // Both trays hold an icon for the same window and identifier without getting in each other's
    // way, and both report to the same procedure.
    tray.Shell_NotifyIcon(NIM_ADD, record(&window));
    statusNotifier.Shell_NotifyIcon(NIM_ADD, record(&window));
    for (const auto& c : cases) {
        received.clear();
        Q_EMIT c.tray->icon(&window, 125)->activated(c.reason);
        // A StatusNotifier host's call is answered first, the window gets the message after.
        if (c.tray == &statusNotifier && !c.messages.isEmpty()) {
            // Nothing may arrive during the emit itself. The messages are queued and processEvents
            // then delivers them, so a direct send would fail here.
            EXPECT_TRUE(received.isEmpty());
            QCoreApplication::processEvents();
        }
        EXPECT_EQ(received, c.messages) << (c.tray == &tray ? "embedding" : "StatusNotifier")
                                        << " tray, reason " << int(c.reason);
    }
}

// The menu goes on the icon the key names, and can be taken away again.
TEST_F(SystemTrayTest, AMenuGoesOnTheIconOfItsKey) {
    QMenu menu;
    EXPECT_FALSE(tray.setMenu(&window, 125, &menu)) << "no icon yet";
    tray.Shell_NotifyIcon(NIM_ADD, record(&window));
    tray.Shell_NotifyIcon(NIM_ADD, record(&window, 126));
    EXPECT_TRUE(tray.setMenu(&window, 125, &menu));
    EXPECT_EQ(tray.icon(&window, 125)->contextMenu(), &menu);
    EXPECT_EQ(tray.icon(&window, 126)->contextMenu(), nullptr);
    // Null is a valid menu that clears the old one, so the answer is true as it is for setting
    // one.
    EXPECT_TRUE(tray.setMenu(&window, 125, nullptr));
    EXPECT_EQ(tray.icon(&window, 125)->contextMenu(), nullptr);
}

TEST_F(SystemTrayTest, NoCallbackWithoutTheMessageFlag) {
    // The record still holds 1025 as its callback message, but without NIF_MESSAGE that number is
    // not taken over.
    tray.Shell_NotifyIcon(NIM_ADD, record(&window, 125, NIF_ICON | NIF_TIP));
    Q_EMIT tray.icon(&window, 125)->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_TRUE(received.isEmpty());

    // Naming only NIF_MESSAGE in a modify switches the callback on for an existing icon, with the
    // new number 1030.
    NOTIFYICONDATA data = record(&window, 125, NIF_MESSAGE);
    data.uCallbackMessage = 1030;
    tray.Shell_NotifyIcon(NIM_MODIFY, data);
    Q_EMIT tray.icon(&window, 125)->activated(QSystemTrayIcon::DoubleClick);
    EXPECT_EQ(received, (QList<Message>{{1030, 125, 515}}));
}

// A window that removes its icon while handling the first message of a click
// gets no second message, and the icon lives until its signal has returned.
TEST_F(SystemTrayTest, AnIconDeletedByItsOwnCallbackStopsTheRestOfTheClick) {
    tray.Shell_NotifyIcon(NIM_ADD, record(&window));
    // This runs inside the emit below, while the icon's own signal is still on the call stack.
    // Destroying the object at once would make Qt return into freed memory.
    onMessage = [this] { tray.Shell_NotifyIcon(NIM_DELETE, record(&window)); };
    Q_EMIT tray.icon(&window, 125)->activated(QSystemTrayIcon::Trigger);
    EXPECT_EQ(received, (QList<Message>{{1025, 125, 513}}));
    EXPECT_EQ(tray.icon(&window, 125), nullptr);
}

TEST_F(SystemTrayTest, TheIconsOfAWindowGoWithIt) {
    auto* doomed = new QWidget;
    tray.Shell_NotifyIcon(NIM_ADD, record(doomed));
    ASSERT_NE(tray.icon(doomed, 125), nullptr);
    delete doomed;
    // From here on the old pointer serves only as a key for the lookup.
    EXPECT_EQ(tray.icon(doomed, 125), nullptr);
    EXPECT_FALSE(tray.Shell_NotifyIcon(NIM_DELETE, record(doomed)));
}

// Without a tray the icon is kept (it appears when a tray host arrives), and
// adding it answers false.
TEST_F(SystemTrayTest, AnIconAddedWithoutATrayIsKept) {
    trayThere = false;
    // The tray must learn of the change before the add, since the answer of the add depends on it.
    tray.checkAvailability();
    EXPECT_FALSE(tray.Shell_NotifyIcon(NIM_ADD, record(&window)));
    // Unlike the false for a second add of the same key, this false does not mean that the record
    // was refused: the icon exists and is shown.
    ASSERT_NE(tray.icon(&window, 125), nullptr);
    EXPECT_TRUE(tray.icon(&window, 125)->isVisible());
}

TEST_F(SystemTrayTest, AvailabilityIsAskedAtStartAndEachChangeAnnouncedOnce) {
    EXPECT_TRUE(tray.isAvailable());
    QSignalSpy changes(&tray, &SystemTray::availabilityChanged);
    tray.checkAvailability();
    EXPECT_EQ(changes.size(), 0);
    trayThere = false;
    // Two checks after one change give one signal, because only a difference from the last known
    // state is announced. The signal carries the new state.
    tray.checkAvailability();
    tray.checkAvailability();
    ASSERT_EQ(changes.size(), 1);
    EXPECT_FALSE(changes.at(0).at(0).toBool());
    EXPECT_FALSE(tray.isAvailable());
    trayThere = true;
    tray.checkAvailability();
    ASSERT_EQ(changes.size(), 2);
    EXPECT_TRUE(changes.at(1).at(0).toBool());

    SystemTray absent([] { return false; });
    EXPECT_FALSE(absent.isAvailable());
}

// The tray is polled by itself, so a tray host that arrives later is noticed.
TEST_F(SystemTrayTest, APollNoticesATrayThatArrivesLater) {
    trayThere = false;
    // Done before the spy exists, so the change to false is not taken for the one the poll must
    // announce.
    tray.checkAvailability();
    QSignalSpy changes(&tray, &SystemTray::availabilityChanged);
    trayThere = true;
    // The wait ends as soon as the signal comes; three intervals leave slack for a late timer.
    EXPECT_TRUE(changes.wait(SystemTray::PollInterval * 3));
    EXPECT_TRUE(tray.isAvailable());
}

// Uses no fixture and no callback, so the answer depends on the platform plugin: the test expects
// Qt's offscreen one.
TEST(SystemTrayAvailability, OffscreenThereIsNoTray) {
    EXPECT_FALSE(SystemTray::available());
    SystemTray tray;
    EXPECT_FALSE(tray.isAvailable());
    // Offscreen Qt makes no StatusNotifier items either.
    EXPECT_EQ(tray.kind(), TrayKind::Embedding);
}

} // namespace
