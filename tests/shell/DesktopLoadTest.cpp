/*
 * Checks the main window from its construction to its unload, with the fixture's fake clock and
 * timer, scripted message boxes and recorded dialogs. Where a test loads the window, settings go
 * into the temporary registry and items into day files first, because the load reads both as it
 * runs. Complete settings leave the window hidden in the tray with the timer on; incomplete ones
 * end with the window visible and the timer off. The other tests compare geometry, menus, tab
 * order, accessible names, scrolling and row pictures with fixed expectations, and show the window
 * first where focus or final layout matters.
 */
#include "tests/support/QtPrinters.h"
// The main window's form, its load with complete and incomplete settings,
// and its unload.
#include "calendar/Calendar.h"
#include "platform/host/Twips.h"
#include "shell/DayListView.h"
#include "shell/ImageList.h"
#include "tests/shell/DesktopFixture.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

using Icon = MessageBoxes::Icon;

namespace {

// What one button must look like. The place is written in twips but held in pixels, because
// Twips::rect converts it at 15 twips to the pixel, so it compares directly with widget geometry.
struct ButtonPlace {
    const char* name;
    const char* caption;
    QRect place; // twips
};

// Today stands under the calendar at x 120 twips, 8 pixels. The other six share x 5880, 392
// pixels, and follow each other every 480 twips, 32 pixels. The form test tells the two groups
// apart by that x alone.
const ButtonPlace kButtons[] = {
    {"cmdToday", "Today", Twips::rect(120, 2775, 2130, 360)},
    {"cmdAdd", "&Add", Twips::rect(5880, 240, 855, 375)},
    {"cmdEdit", "&Edit", Twips::rect(5880, 720, 855, 375)},
    {"cmdDelete", "&Delete", Twips::rect(5880, 1200, 855, 375)},
    {"cmdPurge", "&Purge", Twips::rect(5880, 1680, 855, 375)},
    {"cmdMinimise", "&Minimise", Twips::rect(5880, 2160, 855, 375)},
    {"cmdHelp", "Help", Twips::rect(5880, 2640, 855, 375)},
};

// Asks Qt's accessibility layer for the name a screen reader would speak, which may be derived
// from the widget's text instead of being set on it.
QString accessibleName(QObject* object) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(object);
    return face ? face->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

} // namespace

using DesktopLoad = DesktopFixture;

TEST_F(DesktopLoad, FormHasItsControlsCaptionsAndPlaces) {
    storeCompleteSettings();
    load();
    EXPECT_EQ(window->windowTitle(), ProgramIdentity::Title);
    // The controls' area is 6840 x 3240 twips; the window cannot be resized
    // and has no minimise or maximise button.
    // (Wider where the desktop's font needs wider buttons.)
    EXPECT_GE(window->centralWidget()->width(), 456);
    // 3240 twips / 15 = 216 pixels. The height is exact, since only the width may grow with the
    // font.
    EXPECT_EQ(window->centralWidget()->height(), 216);
    // Equal minimum and maximum sizes are what stop the user from resizing the window.
    EXPECT_EQ(window->minimumSize(), window->maximumSize());
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);

    // Where the widest date of the label needs more room than the form
    // leaves before the list, the list and the column of buttons move right
    // by the same amount, and the window widens with them.
    auto* list = control<DayListView>("ListView1");
    ASSERT_NE(list, nullptr);
    // How far the list stands right of its designed x, 2400 / 15 = 160 pixels. A list at x 172
    // gives 12, and the right-hand buttons are then expected at 392 + 12 = 404.
    const int moved = list->x() - Twips::toPixels(2400);
    EXPECT_GE(moved, 0);
    EXPECT_EQ(list->geometry(), Twips::rect(2400, 120, 3375, 3015).translated(moved, 0));
    for (const ButtonPlace& expected : kButtons) {
        SCOPED_TRACE(expected.name);
        auto* button = control<QPushButton>(expected.name);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), QString::fromLatin1(expected.caption));
        // Where the caption needs more room the button grows to the right.
        const bool rightColumn = expected.place.x() == Twips::toPixels(5880);
        // Today lies left of the list, so it keeps its designed place even when the right-hand
        // column has moved.
        EXPECT_EQ(button->pos(), expected.place.topLeft() + QPoint(rightColumn ? moved : 0, 0));
        EXPECT_EQ(button->height(), expected.place.height());
        EXPECT_GE(button->width(), expected.place.width());
        QString caption = button->text();
        // The ampersand marks the mnemonic and is not drawn as a character, so it must not count
        // towards the caption's width.
        caption.remove(QLatin1Char('&'));
        EXPECT_GT(button->width(), button->fontMetrics().horizontalAdvance(caption))
            << "caption cut off";
    }
    // The column of buttons keeps one width, clear of the list and inside the window.
    const int column = control<QPushButton>("cmdAdd")->width();
    for (const char* name : {"cmdEdit", "cmdDelete", "cmdPurge", "cmdMinimise", "cmdHelp"})
        EXPECT_EQ(control<QPushButton>(name)->width(), column) << name;
    // right() is the last pixel inside the button, so this bound leaves at least 6 free pixels
    // between the column and the edge of the form.
    EXPECT_LE(control<QPushButton>("cmdAdd")->geometry().right(),
              window->centralWidget()->width() - 7);
    auto* calendar = control<Calendar>("Calendar1");
    ASSERT_NE(calendar, nullptr);
    // The calendar is compared without `moved`: a wide date shifts the list and the buttons, never
    // the calendar.
    EXPECT_EQ(calendar->geometry(), Twips::rect(120, 480, 2175, 2295));
    EXPECT_FALSE(calendar->ShowIterrationButtons());
    EXPECT_EQ(calendar->DayNameFormat(), 0);
    EXPECT_TRUE(calendar->DayNameFont()->bold());
    EXPECT_FALSE(calendar->DayFont()->bold());

    EXPECT_EQ(list->headerItem()->text(0), "Time");
    EXPECT_EQ(list->headerItem()->text(1), "Message");
    EXPECT_GE(list->columnWidth(0), Twips::toPixels(800));
    // The Time column also holds the row's 16 pixel picture, so the width must cover the picture
    // and a five-character time together.
    EXPECT_GT(list->columnWidth(0), 16 + list->fontMetrics().horizontalAdvance("00:00"));
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_TRUE(window->DayList().fullRowSelect());

    auto* label = control<QLabel>("lblDate");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->pos(), QPoint(8, 8));
    EXPECT_TRUE(label->font().bold());
    EXPECT_GE(label->width(), label->sizeHint().width()) << "date cut off";
}

TEST_F(DesktopLoad, MenusInTheirOrder) {
    create();
    const QList<QAction*> bar = window->menuBar()->actions();
    // An ASSERT, not an EXPECT: with a different count the indexing below could run past the end
    // of the list.
    ASSERT_EQ(bar.size(), 6);
    EXPECT_EQ(bar[0]->text(), "&File");
    EXPECT_EQ(bar[0]->menu()->objectName(), "mnuFile");
    EXPECT_EQ(bar[1]->text(), "S&etting");
    EXPECT_EQ(bar[1]->objectName(), "mnuSetting");
    EXPECT_EQ(bar[1]->menu(), nullptr); // a command on the bar itself
    // The channels beside tone dialing: a command of their own beside it.
    EXPECT_EQ(bar[2]->text(), "De&livery...");
    EXPECT_EQ(bar[2]->objectName(), "mnuDelivery");
    EXPECT_EQ(bar[2]->menu(), nullptr);
    EXPECT_EQ(bar[3]->text(), "Sc&hedule...");
    EXPECT_EQ(bar[3]->objectName(), "mnuSchedule");
    EXPECT_EQ(bar[4]->text(), "&Recipients...");
    EXPECT_EQ(bar[4]->objectName(), "mnuRecipients");
    EXPECT_EQ(bar[4]->menu(), nullptr);
    EXPECT_EQ(bar[5]->text(), "&Help");
    EXPECT_EQ(bar[5]->menu()->objectName(), "mnuHelp");

    const QList<QAction*> file = bar[0]->menu()->actions();
    // The separator counts as an action too, so four commands make five entries, and Page Log
    // stands at index 3.
    ASSERT_EQ(file.size(), 5);
    EXPECT_EQ(file[0]->objectName(), "mnuImport");
    EXPECT_EQ(file[0]->text(), "&Import...");
    EXPECT_EQ(file[1]->objectName(), "mnuExport");
    EXPECT_EQ(file[1]->text(), "&Export...");
    EXPECT_TRUE(file[2]->isSeparator());
    EXPECT_EQ(file[3]->objectName(), "mnuPageLog");
    EXPECT_EQ(file[3]->text(), "Page &Log...");
    EXPECT_EQ(file[4]->objectName(), "mnuExit");
    EXPECT_EQ(file[4]->text(), "E&xit");
    const QList<QAction*> helpMenu = bar[5]->menu()->actions();
    ASSERT_EQ(helpMenu.size(), 2);
    EXPECT_EQ(helpMenu[0]->objectName(), "mnuHelpContent");
    EXPECT_EQ(helpMenu[0]->text(), "&Help Content");
    EXPECT_EQ(helpMenu[1]->objectName(), "mnuAbout");
    EXPECT_EQ(helpMenu[1]->text(), "&About...");
}

TEST_F(DesktopLoad, TabOrderStartsAtTheCalendarWhichHasTheFocusWhenShown) {
    create();
    window->show();
    window->activateWindow();
    // Without an active window QApplication::focusWidget() is null, so the test waits for
    // activation before it looks at the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    auto* calendar = control<Calendar>("Calendar1");
    // The focus sits in one of the calendar's child boxes and not on the calendar widget itself,
    // hence the ancestor test.
    ASSERT_TRUE(calendar->isAncestorOf(QApplication::focusWidget()));

    // Tab walks out of the calendar's own boxes into the buttons and the list in order.
    QStringList order;
    // Stops after eight controls outside the calendar. The limit of 12 leaves four presses for the
    // calendar's own boxes and keeps a broken tab chain from looping for ever.
    for (int step = 0; step < 12 && order.size() < 8; ++step) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        // Stops inside the calendar are skipped, so the expected order does not depend on how many
        // boxes it has.
        if (!calendar->isAncestorOf(focus))
            order << focus->objectName();
    }
    EXPECT_EQ(order, QStringList({"cmdToday", "ListView1", "cmdAdd", "cmdEdit", "cmdDelete",
                                  "cmdPurge", "cmdMinimise", "cmdHelp"}));
}

TEST_F(DesktopLoad, CompleteSettingsLeaveTheWindowHiddenInTheTrayWithTheTimerOn) {
    // Three kinds of day file that all apply to the clock's Monday 5 January 2026: by weekday, by
    // full date and by day of the month. They are added out of time order, so the sorted rows
    // below prove that the load merges and sorts them.
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:00"), QStringLiteral("LATER"));
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("07:30"), QStringLiteral("EARLIER"));
    addItem(QStringLiteral("Day_5.pdt"), QStringLiteral("12:00"), QStringLiteral("NOON"));
    storeCompleteSettings();
    // This value and the cursor below are left over on purpose, so the checks after the load show
    // that it resets them and does not merely find them right.
    G.Settings.NoMessages = QStringLiteral("1");
    G.Pending.PendingIndex = 7;
    load();

    EXPECT_EQ(boxes.count(), 0);
    EXPECT_TRUE(dialogs.opened.isEmpty());
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(window->isHiddenToTray());
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(timer.Interval(), 1000);

    // The shared state the load sets.
    EXPECT_EQ(G.WeekdayFileNames, QStringList({"Sundays", "Mondays", "Tuesdays", "Wednesdays",
                                               "Thursdays", "Fridays", "Saturdays"}));
    EXPECT_EQ(G.Settings.NoMessages, "0"); // reset, then nothing stored
    EXPECT_EQ(G.Settings.ExePath, "/opt/tq/bin/tamsel-quorvane");
    EXPECT_EQ(G.HelpFile, "/opt/tq/share/help/Lumrik.html");
    EXPECT_EQ(G.Settings.ComPort, "1");

    // Today's items in time order; the cursor on the first one later than now.
    EXPECT_EQ(rows(), QStringList({"07:30 EARLIER", "09:00 LATER", "12:00 NOON"}));
    // The cursor counts rows from 1. At 08:00 the 07:30 item is past, so row 2, 09:00, is pending,
    // and the 7 set before the load is gone.
    EXPECT_EQ(G.Pending.PendingIndex, 2);
    EXPECT_EQ(G.Pending.PendingMessage, "LATER");
    EXPECT_EQ(control<QLabel>("lblDate")->text(), "Monday, 05 Jan 2026");

    // The tray icon with the program's tip, and the window hooked.
    QSystemTrayIcon* icon = tray.icon(window.get(), ShellTray::IconId);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->toolTip(), ProgramIdentity::Title);
    EXPECT_FALSE(icon->icon().isNull());
    // Sends the double-click on the tray icon straight to the window's message hook, so no real
    // tray is needed.
    WindowProcedure::SendMessage(window.get(), ShellTray::CallbackMessage, ShellTray::IconId,
                                 WM_LBUTTONDBLCLK);
    EXPECT_TRUE(window->isVisible());
    // The timer runs while the window is in the tray; opening the window stops it.
    EXPECT_FALSE(timer.Enabled());
    // Shown the first time, it stands in the middle of the screen.
    const QPoint middle = window->screen()->availableGeometry().center();
    // The length adds the horizontal and vertical offsets. Two pixels allow for rounding when an
    // odd size is halved.
    EXPECT_LE((window->frameGeometry().center() - middle).manhattanLength(), 2);
}

TEST_F(DesktopLoad, IncompleteSettingsWarnThenShowTheWindowAndTheSettingDialog) {
    // Both settings missing, then the sequence alone, then the port alone: one missing value is
    // enough to count as incomplete. The first entry spells out the pair type so that the other
    // two can be plain braces.
    for (const auto& [comPort, sequence] : {std::pair<QString, QString>{QString(), QString()},
                                            {QStringLiteral("1"), QString()},
                                            {QString(), QStringLiteral("ATDT1<M>")}}) {
        SCOPED_TRACE(qPrintable(comPort + QLatin1Char('|') + sequence));
        // Writes both values on each pass, the empty ones too, so nothing stored by the pass
        // before remains.
        storeSettings(comPort, sequence);
        addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:00"), QStringLiteral("LATER"));
        // create() without the load, so that the handlers below are in place before Form_Load
        // shows the box and opens the dialog.
        create();

        QStringList events;
        // The handlers note whether the window is visible at the moment each thing appears. Checks
        // made after the load would see just the final state and miss a wrong order.
        boxes.onShow([&](const ScriptedMessageBoxes::Shown&) {
            events << QStringLiteral("warning, window %1")
                          .arg(window->isVisible() ? "shown" : "hidden");
        });
        dialogs.onSetting = [&](SettingDialogInputs& inputs) {
            events << QStringLiteral("setting, window %1")
                          .arg(window->isVisible() ? "shown" : "hidden");
            // Compares addresses: the dialog must edit the settings the whole program shares, not
            // a copy of them.
            EXPECT_EQ(&inputs.Settings, &G.Settings);
            EXPECT_EQ(&inputs.Modem,
                      &modem); // the run's one dialogue, and the outcome of its test page
            // The dialog stores complete settings: the timer stays off all the same.
            inputs.Settings.ComPort = QStringLiteral("2");
            inputs.Settings.PagingSequence = QStringLiteral("ATDT1<M>");
        };
        window->Form_Load();

        // The warning comes while the window is still hidden. The window is then shown, so the
        // Setting dialog has a visible owner to open over.
        EXPECT_EQ(events, QStringList({"warning, window hidden", "setting, window shown"}));
        EXPECT_TRUE(boxes.showedOne(frmDesktop::IncompleteSettingsMessage, Icon::Exclamation));
        EXPECT_EQ(dialogs.owners.value(0), window.get());
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(timer.Enabled());
        // The cursor was placed before the settings were read.
        EXPECT_EQ(G.Pending.PendingIndex, 1);

        window.reset();
        boxes.clear();
        // The handler refers to this pass's `events`, which ends with the pass, so it is taken out
        // before the next one begins.
        boxes.onShow({});
        dialogs.opened.clear();
        dialogs.owners.clear();
        // addItem appends to the file, so leaving it would give the next pass a second 09:00 row.
        QFile::remove(path(QStringLiteral("Mondays.pdt")));
    }
}

TEST_F(DesktopLoad, ExitAndTheCloseBoxUnloadAlike) {
    for (const bool closeBox : {false, true}) {
        SCOPED_TRACE(closeBox ? "close box" : "Exit");
        storeCompleteSettings();
        load();
        window->show();
        // The spy is connected before the window goes. A count of exactly one catches a path that
        // never reports the unload as well as one that reports it twice.
        QSignalSpy unloaded(window.get(), &frmDesktop::unloaded);
        // The icon must exist first, or its absence after the unload would prove nothing.
        ASSERT_NE(tray.icon(window.get(), ShellTray::IconId), nullptr);
        if (closeBox)
            window->close();
        else
            control<QAction>("mnuExit")->trigger();
        EXPECT_EQ(unloaded.count(), 1);
        EXPECT_EQ(tray.icon(window.get(), ShellTray::IconId), nullptr);
        EXPECT_FALSE(window->isVisible());
        EXPECT_FALSE(timer.Enabled());
        // The tray's message no longer reaches the window's hook.
        WindowProcedure::SendMessage(window.get(), 1025, 125, 515);
        // A loaded window would open on this message, so staying hidden shows that the hook went
        // with the unload.
        EXPECT_FALSE(window->isVisible());
        // load() creates a window only when there is none, so without this the second pass would
        // load the window that was just closed.
        window.reset();
    }
}

TEST_F(DesktopLoad, EveryControlIsNamedForAssistiveTools) {
    // One item is stored so that the table has a row whose cells can be read below.
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("07:30"), QStringLiteral("EARLIER"));
    storeCompleteSettings();
    load();
    window->show();
    for (const char* name : {"lblDate", "Calendar1", "cmdToday", "ListView1", "cmdAdd", "cmdEdit",
                             "cmdDelete", "cmdPurge", "cmdMinimise", "cmdHelp"}) {
        SCOPED_TRACE(name);
        QWidget* widget = control<QWidget>(name);
        ASSERT_NE(widget, nullptr);
        EXPECT_FALSE(accessibleName(widget).isEmpty());
    }
    // The caption is "&Minimise"; the spoken name must come without the mnemonic mark.
    EXPECT_EQ(accessibleName(control<QPushButton>("cmdMinimise")), "Minimise");
    // The list's name carries the date shown, so a listener knows which day the items belong to.
    EXPECT_EQ(accessibleName(control<QWidget>("ListView1")), "Items of Monday, 05 Jan 2026");

    // The list's column headers and cells read as text.
    QAccessibleInterface* list =
        QAccessible::queryAccessibleInterface(control<QWidget>("ListView1"));
    ASSERT_NE(list, nullptr);
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->rowCount(), 1);
    EXPECT_EQ(table->columnDescription(0), "Time");
    EXPECT_EQ(table->columnDescription(1), "Message");
    // Rows and columns count from 0 here, so (0, 1) is the message of the first item. The pointer
    // is checked before its text is read.
    ASSERT_NE(table->cellAt(0, 1), nullptr);
    EXPECT_EQ(table->cellAt(0, 0)->text(QAccessible::Name), "07:30");
    EXPECT_EQ(table->cellAt(0, 1)->text(QAccessible::Name), "EARLIER");
}

// The Message column fills the list: short messages leave it without a
// sideways scroll bar; a message longer than the room makes the list scroll
// sideways to show it whole, and once it is gone the bar goes too.
TEST_F(DesktopLoad, ListScrollsSidewaysOnlyForAMessageLongerThanItsRoom) {
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("07:30"), QStringLiteral("CALL HOME"));
    storeCompleteSettings();
    load();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    auto* list = control<DayListView>("ListView1");
    // The right edge of the Message column in the viewport's own coordinates. A Message column
    // that starts at 60 and is 160 wide ends at 220, which must equal the viewport's width when
    // the column fills the list exactly.
    const auto columnsEnd = [list] {
        return list->header()->sectionViewportPosition(1) + list->columnWidth(1);
    };
    // Lets pending layout and resize events run, so the widths and scroll range are final before
    // they are measured.
    QApplication::processEvents();
    // A maximum of 0 means there is nothing to scroll to, whatever the bar's visibility says.
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
    EXPECT_FALSE(list->horizontalScrollBar()->isVisible());
    EXPECT_EQ(columnsEnd(), list->viewport()->width());

    const QString longMessage = QStringLiteral("PLEASE CALL THE OFFICE ABOUT THE DELIVERY AT ONCE");
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("08:30"), longMessage);
    control<QPushButton>("cmdMinimise")->click(); // reloads today's items
    // Minimise has hidden the window in the tray, so it is shown again to be laid out with the new
    // rows.
    window->show();
    QApplication::processEvents();
    EXPECT_GT(list->horizontalScrollBar()->maximum(), 0);
    // The column itself must have grown to the full text; a scroll range alone could still leave
    // the message cut short.
    EXPECT_GE(list->columnWidth(1), list->fontMetrics().horizontalAdvance(longMessage));

    QFile::remove(path(QStringLiteral("20260105.pdt")));
    control<QPushButton>("cmdMinimise")->click();
    window->show();
    QApplication::processEvents();
    // An empty list shows that the reload saw the deleted file, so the range below is that of a
    // list without the long message.
    EXPECT_EQ(list->topLevelItemCount(), 0);
    EXPECT_EQ(list->horizontalScrollBar()->maximum(), 0);
}

TEST_F(DesktopLoad, RowsShowThePictureOfTheirKind) {
    // One item of each kind, all falling on 5 January 2026: full date, weekday, day of the month,
    // and month with day. The rising times fix the order, so row 0 is the once-only item and rows
    // 1 to 3 are weekly, monthly and yearly.
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("07:30"), QStringLiteral("ONCE ONLY"));
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:00"), QStringLiteral("WEEKLY ONE"));
    addItem(QStringLiteral("Day_5.pdt"), QStringLiteral("10:00"), QStringLiteral("MONTHLY ONE"));
    addItem(QStringLiteral("0105.pdt"), QStringLiteral("11:00"), QStringLiteral("YEARLY ONE"));
    storeCompleteSettings();
    load();
    window->show();
    auto* list = control<DayListView>("ListView1");
    ASSERT_EQ(list->topLevelItemCount(), 4);
    // Once rows have no picture, only its room.
    const QImage once = list->topLevelItem(0)->icon(0).pixmap(16, 16).toImage();
    // A null image has no pixels, so the loops below would pass without checking any. It would
    // also mean that the row keeps no room for a picture and its text is out of line with the
    // others.
    ASSERT_FALSE(once.isNull());
    for (int y = 0; y < once.height(); ++y)
        for (int x = 0; x < once.width(); ++x)
            ASSERT_EQ(qAlpha(once.pixel(x, y)), 0) << x << "," << y;
    // Weekly, Monthly and Yearly: pictures 1 to 3, each its own.
    QList<QImage> pictures;
    // The row index doubles as the picture number, which works because the items were added with
    // times in the order of the pictures.
    for (int row = 1; row < 4; ++row) {
        const QIcon icon = list->topLevelItem(row)->icon(0);
        ASSERT_FALSE(icon.isNull()) << row;
        pictures << icon.pixmap(16, 16).toImage();
        EXPECT_EQ(pictures.last(), ImageList().picture(row).pixmap(16, 16).toImage()) << row;
    }
    // The comparison with ImageList would still pass if two kinds had the same picture there, so
    // the three are also compared with each other.
    EXPECT_NE(pictures[0], pictures[1]);
    EXPECT_NE(pictures[1], pictures[2]);
    EXPECT_NE(pictures[0], pictures[2]);

    // For a look at the window: TQ_SCREENSHOT_DIR=<folder> keeps a picture of it.
    const QString folder = qEnvironmentVariable("TQ_SCREENSHOT_DIR");
    // An unset variable reads as an empty string, so an ordinary run writes no picture.
    if (!folder.isEmpty()) {
        // save() does not create folders, so the path is made first.
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grab().save(folder + QStringLiteral("/frmDesktop.png")));
    }
}
