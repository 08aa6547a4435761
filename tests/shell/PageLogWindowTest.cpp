/*
 * Feeds PageAttempt records into a PageLog in a temporary folder and reads the window's table back
 * as text. A helper builds the records and the fixture logs three of them, so a window built
 * afterwards has to list what the log already holds, while records logged later have to reach the
 * open window without a call to reload. Row 0 is the latest record unless a test sorts by a
 * column. The last test needs neither log nor window: it hands rectangles to the static
 * besideWindow and compares the place it returns.
 */
#include "tests/support/QtPrinters.h"
// The "Page Log" window over a real log file: its rows newest first, the
// failure mark and filter, sorting, Copy, and records made while it is open.
#include "dispatch/PageLog.h"
#include "settings/SettingsState.h"
#include "shell/PageLogWindow.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Builds an attempt of the schedule on 16 March 2026, by default one that was sent. It begins five
// seconds into the minute, which agrees with lateSeconds: page(20, ...) is due at 09:20, begins at
// 09:20:05 and is listed as "09:20 (5 s late)". The minute has to stay within 0 to 59, or the
// QTime is invalid.
PageAttempt page(int minute, const QString& message,
                 PageAttempt::Outcome outcome = PageAttempt::Outcome::Sent) {
    PageAttempt a;
    a.began = QDateTime(QDate(2026, 3, 16), QTime(9, minute, 5));
    a.durationMs = 3000;
    a.origin = PageAttempt::Origin::Schedule;
    // Width 2 with a zero as fill makes "09:00" of minute 0, where a plain number would give
    // "09:0".
    a.timeText = QStringLiteral("09:%1").arg(minute, 2, 10, QLatin1Char('0'));
    a.lateSeconds = 5;
    a.message = message;
    a.comPort = QStringLiteral("1");
    a.device = QStringLiteral("/dev/ttyS0");
    a.outcome = outcome;
    // Only NoAnswer gets a detail here. A test that checks the text of another failure sets its
    // own.
    if (outcome == PageAttempt::Outcome::NoAnswer)
        a.detail = QStringLiteral("no \"OK\" to \"AT\" within 30 seconds");
    return a;
}

// Owns the log that the windows read. Members are built in the order of their declaration, so
// folder, settings and boxes exist before log, which takes all three, and log is destroyed before
// the folder removes its files. The tests make their windows as locals, so a window is gone before
// the log it was given.
class PageLogWindowTest : public ::testing::Test {
protected:
    PageLogWindowTest() : log(folder.path(), settings, boxes) {
        // Logged in order of time with the one failure in the middle, so the list newest first,
        // the failure mark and the filter each give a result that the plain order of logging would
        // not.
        log.record(page(0, QStringLiteral("FIRST")));
        log.record(page(10, QStringLiteral("SECOND"), PageAttempt::Outcome::NoAnswer));
        log.record(page(20, QStringLiteral("THIRD")));
    }

    // Goes through the window's own row numbers from the top, so the result follows the current
    // sort order and filter.
    QStringList column(const PageLogWindow& window, int c) const {
        QStringList texts;
        for (int row = 0; row < window.rowCount(); ++row)
            texts << window.cellText(row, c);
        return texts;
    }

    QTemporaryDir folder;
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    PageLog log;
};

TEST_F(PageLogWindowTest, RowsAreTheRecordsNewestFirstWithFailuresMarked) {
    PageLogWindow window(nullptr, log);

    EXPECT_EQ(window.windowTitle(), QStringLiteral("Page Log"));
    // Widgets are looked up by object name. If the name changes in the window, findChild returns
    // null and the assertion ends the test before the pointer is used.
    auto* view = window.findChild<QTreeView*>(QStringLiteral("pageTable"));
    ASSERT_NE(view, nullptr);
    QStringList headers;
    for (int c = 0; c < PageLogWindow::ColumnCount; ++c)
        headers << view->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(headers, (QStringList{"Date and Time", "Origin", "Time", "Message", "To", "Channel",
                                    "Port or Server", "Outcome"}));

    // A wrong count ends the test here, before cells of rows that may not exist are read.
    ASSERT_EQ(window.rowCount(), 3);
    EXPECT_EQ(column(window, PageLogWindow::Message), (QStringList{"THIRD", "SECOND", "FIRST"}));
    EXPECT_EQ(window.cellText(0, PageLogWindow::DateAndTime),
              QStringLiteral("2026-03-16 09:20:05"));
    EXPECT_EQ(window.cellText(0, PageLogWindow::Origin), QStringLiteral("Schedule"));
    EXPECT_EQ(window.cellText(0, PageLogWindow::TimeText), QStringLiteral("09:20 (5 s late)"));
    EXPECT_EQ(window.cellText(0, PageLogWindow::Channel), QStringLiteral("Tone"));
    // One cell made of two fields: comPort "1" and the device in brackets.
    EXPECT_EQ(window.cellText(0, PageLogWindow::Port), QStringLiteral("COM1 (/dev/ttyS0)"));
    EXPECT_EQ(window.cellText(0, PageLogWindow::Outcome), QStringLiteral("Sent"));
    // The detail follows the outcome's words after a colon; row 0 has no detail and shows the word
    // alone.
    EXPECT_EQ(window.cellText(1, PageLogWindow::Outcome),
              QStringLiteral("No answer: no \"OK\" to \"AT\" within 30 seconds"));
    EXPECT_FALSE(window.rowMarkedFailed(0));
    EXPECT_TRUE(window.rowMarkedFailed(1));
    EXPECT_FALSE(window.rowMarkedFailed(2));

    // Any column sorts; a click on the header sorts by it.
    view->sortByColumn(PageLogWindow::Message, Qt::AscendingOrder);
    // FIRST, SECOND, THIRD is the order by letters and also by time, so both ascending sorts
    // expect the same list, the reverse of the one the window opens with.
    EXPECT_EQ(column(window, PageLogWindow::Message), (QStringList{"FIRST", "SECOND", "THIRD"}));
    view->sortByColumn(PageLogWindow::DateAndTime, Qt::AscendingOrder);
    EXPECT_EQ(column(window, PageLogWindow::Message), (QStringList{"FIRST", "SECOND", "THIRD"}));
}

// Each page names whom it went to, and the group it went through; a page
// to the default recipient names nobody.
TEST_F(PageLogWindowTest, APageNamesItsRecipientAndTheGroupItCameThrough) {
    // One record with a recipient only and one with a group as well, both logged before the window
    // is built, which makes five rows with the fixture's three.
    PageAttempt direct = page(30, QStringLiteral("DIRECT"));
    direct.recipient = QStringLiteral("DANA");
    log.record(direct);
    PageAttempt member = page(40, QStringLiteral("MEMBER"));
    member.recipient = QStringLiteral("ANN");
    member.group = QStringLiteral("NIGHT SHIFT");
    log.record(member);
    PageLogWindow window(nullptr, log);

    ASSERT_EQ(window.rowCount(), 5);
    EXPECT_EQ(column(window, PageLogWindow::Message),
              (QStringList{"MEMBER", "DIRECT", "THIRD", "SECOND", "FIRST"}));
    EXPECT_EQ(column(window, PageLogWindow::Recipient),
              (QStringList{"ANN via NIGHT SHIFT", "DANA", "", "", ""}));
    // The copied text has tabs between its columns. The piece looked for begins and ends with one,
    // so it also fixes Message, To and Channel as neighbours.
    window.findChild<QTreeView*>(QStringLiteral("pageTable"))->selectAll();
    EXPECT_TRUE(
        window.selectedText().contains(QStringLiteral("\tMEMBER\tANN via NIGHT SHIFT\tTone\t")))
        << window.selectedText().toStdString();
}

// A page through the carrier's server shows its channel, the server it went
// to and the carrier's tracking number.
TEST_F(PageLogWindowTest, APageOverTheInternetShowsItsChannelServerAndTrackingNumber) {
    PageAttempt wctp = page(30, QStringLiteral("FOURTH"));
    wctp.channel = DeliveryChannel::Wctp;
    // page() filled in port "1". With the port empty the column shows the device alone, without
    // the "COM" form.
    wctp.comPort.clear();
    wctp.device = QStringLiteral("https://wctp.example.net/wctp");
    wctp.trackingNumber = QStringLiteral("TRK-9");
    log.record(wctp);
    PageLogWindow window(nullptr, log);

    ASSERT_EQ(window.cellText(0, PageLogWindow::Message), QStringLiteral("FOURTH"));
    EXPECT_EQ(window.cellText(0, PageLogWindow::Channel), QStringLiteral("WCTP"));
    EXPECT_EQ(window.cellText(0, PageLogWindow::Port),
              QStringLiteral("https://wctp.example.net/wctp"));
    // An address wider than its column is whole in the cell's tip.
    auto* view = window.findChild<QTreeView*>(QStringLiteral("pageTable"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->model()->index(0, PageLogWindow::Port).data(Qt::ToolTipRole).toString(),
              QStringLiteral("https://wctp.example.net/wctp"));
    EXPECT_EQ(window.cellText(0, PageLogWindow::Outcome),
              QStringLiteral("Sent (tracking number TRK-9)"));
}

// The filter hides rows and loses none: switching it off brings back the earlier pages and also
// FIFTH, which was logged while the filter was on.
TEST_F(PageLogWindowTest, FailuresOnlyHidesThePagesThatWentOut) {
    PageLogWindow window(nullptr, log);
    auto* failuresOnly = window.findChild<QCheckBox*>(QStringLiteral("failuresOnly"));
    ASSERT_NE(failuresOnly, nullptr);

    failuresOnly->setChecked(true);
    EXPECT_EQ(column(window, PageLogWindow::Message), QStringList{"SECOND"});

    // A failure recorded meanwhile shows; a page that went out does not.
    log.record(page(30, QStringLiteral("FOURTH"), PageAttempt::Outcome::PortUnavailable));
    log.record(page(40, QStringLiteral("FIFTH")));
    EXPECT_EQ(column(window, PageLogWindow::Message), (QStringList{"FOURTH", "SECOND"}));

    failuresOnly->setChecked(false);
    EXPECT_EQ(column(window, PageLogWindow::Message),
              (QStringList{"FIFTH", "FOURTH", "THIRD", "SECOND", "FIRST"}));
}

// Copy is checked on the application's clipboard, which outlives each step. A known text is put
// there where a copy that did nothing could otherwise pass on what was left from before.
TEST_F(PageLogWindowTest, CopyPutsTheSelectedRecordsOnTheClipboardAsText) {
    PageLogWindow window(nullptr, log);
    window.show();
    // The clicks below aim at the places of rows, so the window has to be laid out and on the
    // screen first.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto* view = window.findChild<QTreeView*>(QStringLiteral("pageTable"));
    auto* copyButton = window.findChild<QPushButton*>(QStringLiteral("copyButton"));
    ASSERT_NE(copyButton, nullptr);
    QApplication::clipboard()->setText(QStringLiteral("before"));

    // Nothing selected: the clipboard keeps what it had.
    copyButton->click();
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));

    // The newest and the oldest row, with the control key.
    const QRect first = view->visualRect(view->model()->index(0, 1));
    // Row 2 is FIRST, the oldest of the three. visualRect answers in the coordinates of the
    // viewport, which is why the clicks go to viewport() and not to the view itself.
    const QRect last = view->visualRect(view->model()->index(2, 1));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, first.center());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ControlModifier, last.center());
    copyButton->click();

    // A line for each selected record in the order of the table, with a line feed after the last
    // one too. SECOND, which lies between the two, is left out. The two tabs after the message
    // enclose the empty To column.
    EXPECT_EQ(QApplication::clipboard()->text(),
              QStringLiteral("2026-03-16 09:20:05\tSchedule\t09:20 (5 s late)\tTHIRD\t\tTone\t"
                             "COM1 (/dev/ttyS0)\tSent\n"
                             "2026-03-16 09:00:05\tSchedule\t09:00 (5 s late)\tFIRST\t\tTone\t"
                             "COM1 (/dev/ttyS0)\tSent\n"));

    // Ctrl+C in the table does the same.
    QApplication::clipboard()->setText(QStringLiteral("before"));
    // The rows chosen by the clicks are still selected and give the keys something to copy.
    // Without the reset just above, THIRD would still be there from the button.
    view->setFocus();
    QTest::keyClick(view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("THIRD")));
}

// The window exists before the record is made and nothing here asks it to read again, so the new
// row can only come from the window following the log.
TEST_F(PageLogWindowTest, TestPageRecordedWhileOpenAppearsOnTop) {
    PageLogWindow window(nullptr, log);
    PageAttempt test = page(59, QStringLiteral("123"), PageAttempt::Outcome::HungUp);
    test.origin = PageAttempt::Origin::Test;
    // A test page has no scheduled time, so the values from page() are taken out; the Time cell is
    // then empty instead of "09:59 (5 s late)".
    test.timeText.clear();
    test.lateSeconds.reset();
    test.detail = QStringLiteral("the modem hung up");

    log.record(test);

    ASSERT_EQ(window.rowCount(), 4);
    EXPECT_EQ(window.cellText(0, PageLogWindow::Message), QStringLiteral("123"));
    EXPECT_EQ(window.cellText(0, PageLogWindow::Origin), QStringLiteral("Test"));
    EXPECT_EQ(window.cellText(0, PageLogWindow::TimeText), QString());
    EXPECT_EQ(window.cellText(0, PageLogWindow::Outcome),
              QStringLiteral("Hung up: the modem hung up"));
    EXPECT_TRUE(window.rowMarkedFailed(0));
}

// Records of the same second keep the order they were made in.
TEST_F(PageLogWindowTest, RecordsOfTheSameSecondStayInTheirOrder) {
    // A log in a folder of its own keeps the fixture's three records out of the list.
    QTemporaryDir other;
    PageLog sameSecond(other.path(), settings, boxes);
    // All three begin at 09:00:05, so their times cannot tell them apart. Only the order of
    // recording can, and C, recorded last, has to come first.
    for (const char* message : {"A", "B", "C"})
        sameSecond.record(page(0, QString::fromLatin1(message)));

    PageLogWindow window(nullptr, sameSecond);

    EXPECT_EQ(column(window, PageLogWindow::Message), (QStringList{"C", "B", "A"}));
}

} // namespace

// The window opens beside the main window, never over it while the screen
// has room elsewhere (made smaller where only a smaller one fits), and
// always on the screen.
TEST(PageLogWindowPlace, BesideTheMainWindowWhereTheScreenHasRoom) {
    const QRect screen(0, 0, 1280, 1024);
    // The expected places leave a gap of 8 pixels. On the right, 10 + 200 + 8 = 218; on the left,
    // 1070 - 8 - 1010 = 52; below, 404 + 216 + 8 = 628; above, 700 - 8 - 380 = 312.
    const QSize size(1010, 380);
    // A place that would pass the screen's edge is moved back: 1280 - 1010 = 270 across, 1024 -
    // 380 = 644 down. On the small screen the window starts at 254 + 260 + 8 = 522 and keeps 768 -
    // 522 = 246 of its 380 pixels in height; above there would be 254 - 8 = 246 as well, and below
    // is preferred.
    const struct {
        const char* name;
        QRect screen;
        QRect window;
        QRect expected;
    } cases[] = {
        {"room on the right", screen, QRect(10, 300, 200, 200), QRect(218, 300, 1010, 380)},
        {"room on the left only", screen, QRect(1070, 300, 200, 200), QRect(52, 300, 1010, 380)},
        {"room below only (centred)", screen, QRect(412, 404, 456, 216),
         QRect(270, 628, 1010, 380)},
        {"room above only", screen, QRect(412, 700, 456, 300), QRect(270, 312, 1010, 380)},
        {"a window low on the screen: beside it, up to the screen's edge", screen,
         QRect(10, 900, 200, 100), QRect(218, 644, 1010, 380)},
        {"a small screen: lower, below the centred window", QRect(0, 0, 1024, 768),
         QRect(284, 254, 456, 260), QRect(14, 522, 1010, 246)},
        {"no room anywhere: low on the screen", screen, QRect(0, 0, 1280, 1024),
         QRect(0, 644, 1010, 380)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QRect place = PageLogWindow::besideWindow(c.window, size, c.screen);
        EXPECT_EQ(place, c.expected);
        EXPECT_TRUE(c.screen.contains(place));
        // A main window that fills the screen cannot be avoided, so that case may overlap. It is
        // recognised by the start of its name, which a further case of this kind has to share.
        if (!QLatin1String(c.name).startsWith(QLatin1String("no room"))) {
            EXPECT_FALSE(place.intersects(c.window));
        }
    }
}
