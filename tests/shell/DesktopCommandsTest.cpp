/*
 * Presses the main window's buttons and menu commands and compares the list, the day files on
 * disk, the message boxes, the timer and the pending cursor with what is expected. A test usually
 * writes its day files first, then calls loadShown(), picks a date or a row and clicks. That order
 * matters because the list is read from the files on loading, on a date change and on Today, so a
 * file written later is not seen until then. Today is 5 January 2026, a Monday, throughout.
 */
#include "tests/support/QtPrinters.h"
// The main window's commands: the date change, Today, Add, Edit, Delete,
// Purge, Help, Minimise and the menu commands.
#include "calendar/Calendar.h"
#include "schedule/RecordReader.h"
#include "shell/DayListView.h"
#include "tests/shell/DesktopFixture.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTest>

using Icon = MessageBoxes::Icon;
using Answer = MessageBoxes::Answer;
using Buttons = MessageBoxes::Buttons;

namespace {

// The records of a day file as "time message" texts.
QStringList records(const QString& path) {
    // Reads from the disk and not from the window, so a test can tell a change in the file from a
    // change in the list. The records come in file order, while rows() is sorted by time.
    QStringList texts;
    RecordReader reader(path);
    while (const auto record = reader.read())
        texts << record->first + QLatin1Char(' ') + record->second;
    return texts;
}

} // namespace

class DesktopCommands : public DesktopFixture {
protected:
    // The window loaded with complete settings and shown, as after a tray double-click.
    void loadShown() {
        // Leaves the timer stopped, which is what lets later checks show that a command did not
        // start it. A failed ASSERT in here ends only this helper, not the test that called it.
        storeCompleteSettings();
        load();
        window->showRequested();
        ASSERT_TRUE(window->isVisible());
        ASSERT_FALSE(timer.Enabled());
    }
    void click(const char* name) { control<QPushButton>(name)->click(); }
    void select(const QString& rowText) {
        // Rows are numbered from 1, and 0 means no selection. A text that is not listed gives -1 +
        // 1 = 0 and is caught by the ASSERT, before setSelected(0) could quietly clear the
        // selection. Of two equal rows the first is taken.
        const int number = int(rows().indexOf(rowText)) + 1;
        ASSERT_GT(number, 0) << rowText.toStdString();
        window->DayList().setSelected(number);
    }
    QString label() { return control<QLabel>("lblDate")->text(); }
};

TEST_F(DesktopCommands, DateChangeRebuildsTheLabelTheFileNamesAndTheList) {
    // The first four files all apply to Monday 12 January 2026, one for each kind of item.
    // Tuesdays.pdt does not, and must stay out of the list. The times run against the order of
    // writing, so the check on the rows also proves the sorting.
    addItem(QStringLiteral("20260112.pdt"), QStringLiteral("10:00"), QStringLiteral("ONCE"));
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:00"), QStringLiteral("WEEKLY"));
    addItem(QStringLiteral("Day_12.pdt"), QStringLiteral("08:00"), QStringLiteral("MONTHLY"));
    addItem(QStringLiteral("0112.pdt"), QStringLiteral("07:00"), QStringLiteral("YEARLY"));
    addItem(QStringLiteral("Tuesdays.pdt"), QStringLiteral("06:00"), QStringLiteral("OTHER DAY"));
    loadShown();
    // Kept for comparison, since changing the date must leave the cursor where loading put it.
    const int pending = G.Pending.PendingIndex;

    window->calendar().setValue(QDate(2026, 1, 12));
    EXPECT_EQ(label(), "Monday, 12 Jan 2026");
    EXPECT_EQ(G.FileNames.OnceFileName, "20260112.pdt");
    EXPECT_EQ(G.FileNames.WeeklyFileName, "Mondays.pdt");
    EXPECT_EQ(G.FileNames.MonthlyFileName, "Day_12.pdt");
    EXPECT_EQ(G.FileNames.YearlyFileName, "0112.pdt");
    EXPECT_EQ(rows(), QStringList({"07:00 YEARLY", "08:00 MONTHLY", "09:00 WEEKLY", "10:00 ONCE"}));
    // Tree items count from 0, so item 3 is the fourth row; column 1 holds the message.
    EXPECT_EQ(control<DayListView>("ListView1")->topLevelItem(3)->text(1), "ONCE");

    // Also a Monday, so the weekly item stays while the other three go. The day has no leading
    // zero in Day_5.pdt but has one in 0105.pdt.
    window->calendar().setValue(QDate(2026, 1, 5));
    EXPECT_EQ(label(), "Monday, 05 Jan 2026");
    EXPECT_EQ(G.FileNames.OnceFileName, "20260105.pdt");
    EXPECT_EQ(G.FileNames.MonthlyFileName, "Day_5.pdt");
    EXPECT_EQ(G.FileNames.YearlyFileName, "0105.pdt");
    EXPECT_EQ(rows(), QStringList({"09:00 WEEKLY"}));
    // Neither the cursor nor the timer moves.
    EXPECT_EQ(G.Pending.PendingIndex, pending);
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(DesktopCommands, TodayReloadsAlsoWhenTodayIsSelected) {
    loadShown();
    window->calendar().setValue(QDate(2026, 2, 1));
    click("cmdToday");
    EXPECT_EQ(window->calendar().Value(), QDate(2026, 1, 5));
    EXPECT_TRUE(rows().isEmpty());

    // Written while 5 January is already selected. The second click does not change the date, so
    // the new row shows that Today reads the files again regardless.
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("11:00"), QStringLiteral("NEW"));
    click("cmdToday");
    EXPECT_EQ(rows(), QStringList({"11:00 NEW"}));
    EXPECT_EQ(label(), "Monday, 05 Jan 2026");
}

TEST_F(DesktopCommands, AddAndEditOpenTheirDialogsOverTheWindow) {
    addItem(QStringLiteral("Day_14.pdt"), QStringLiteral("09:00"), QStringLiteral("MONTHLY"));
    loadShown();
    window->calendar().setValue(QDate(2026, 1, 14));

    click("cmdEdit"); // no row selected: nothing
    EXPECT_TRUE(dialogs.opened.isEmpty());

    // Add needs no selected row, unlike Edit.
    click("cmdAdd");
    select(QStringLiteral("09:00 MONTHLY"));
    click("cmdEdit");
    ASSERT_EQ(dialogs.opened, QStringList({"frmNewItem", "frmItem"}));
    EXPECT_EQ(dialogs.owners, QList<QWidget*>({window.get(), window.get()}));
    // Both dialogs must be given the same date and the same file names, those of the selected day
    // and not of today.
    for (const RecordingDialogs::ItemDialog& shown : dialogs.itemDialogs) {
        EXPECT_EQ(shown.DateLabel, "Wednesday, 14 Jan 2026");
        EXPECT_EQ(shown.CalendarValue, QDate(2026, 1, 14));
        EXPECT_EQ(shown.CalendarDay, 14);
        EXPECT_EQ(shown.FileNames, DayFileSet::forDate(QDate(2026, 1, 14)));
        // The weekday names are handed over without the .pdt ending.
        EXPECT_EQ(shown.WeekdayFileNames.value(3), "Wednesdays");
    }
    // The second dialog is the one from Edit; its row number counts from 1.
    EXPECT_EQ(dialogs.itemDialogs[1].selectedRow, 1);
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(DesktopCommands, DeleteOfARecurringRowRemovesItFromEveryDateItRecursOn) {
    addItem(QStringLiteral("1225.pdt"), QStringLiteral("08:00"), QStringLiteral("PRESENTS"));
    addItem(QStringLiteral("1225.pdt"), QStringLiteral("09:00"), QStringLiteral("DINNER"));
    addItem(QStringLiteral("Mondays.pdt"), QStringLiteral("07:00"), QStringLiteral("STANDUP"));
    loadShown();

    // This is a Thursday, so only the two items of 1225.pdt are listed and STANDUP is not.
    window->calendar().setValue(QDate(2025, 12, 25));
    click("cmdDelete"); // nothing selected: nothing happens
    EXPECT_EQ(rows().size(), 2);
    select(QStringLiteral("08:00 PRESENTS"));
    click("cmdDelete");
    EXPECT_EQ(G.CurrentFileName, "1225.pdt");
    // Only the selected record leaves the file; the other one of that day stays.
    EXPECT_EQ(records(path(QStringLiteral("1225.pdt"))), QStringList({"09:00 DINNER"}));
    EXPECT_EQ(rows(), QStringList({"09:00 DINNER"}));
    EXPECT_EQ(window->DayList().selected(), 0);
    // A yearly file has no year in its name, so 2030 reads the same 1225.pdt and shows the
    // deletion too.
    window->calendar().setValue(QDate(2030, 12, 25));
    EXPECT_EQ(rows(), QStringList({"09:00 DINNER"}));

    // A Weekly row deleted on one Monday is gone from all Mondays.
    window->calendar().setValue(QDate(2026, 1, 12));
    select(QStringLiteral("07:00 STANDUP"));
    click("cmdDelete");
    EXPECT_EQ(G.CurrentFileName, "Mondays.pdt");
    // Another Monday, eight weeks after the first one and not in its month.
    window->calendar().setValue(QDate(2026, 3, 2));
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(boxes.count(), 0);
}

TEST_F(DesktopCommands, DeleteOfOneOfTwoIdenticalRowsRemovesBothRecordsButOneRow) {
    // The equal records are kept apart in the file by another one, so the deletion has to search
    // all of it and not just the next record.
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("10:00"), QStringLiteral("TWICE"));
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("11:00"), QStringLiteral("OTHER"));
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("10:00"), QStringLiteral("TWICE"));
    loadShown();
    ASSERT_EQ(rows(), QStringList({"10:00 TWICE", "10:00 TWICE", "11:00 OTHER"}));
    // Picks the second copy on purpose: which of the two is selected makes no difference to the
    // file.
    window->DayList().setSelected(2);
    click("cmdDelete");
    EXPECT_EQ(G.CurrentFileName, "20260105.pdt");
    // Records are matched by time and message, so both copies go, although a single row was
    // selected.
    EXPECT_EQ(records(path(QStringLiteral("20260105.pdt"))), QStringList({"11:00 OTHER"}));
    // The other copy stays in the list until the next date change.
    EXPECT_EQ(rows(), QStringList({"10:00 TWICE", "11:00 OTHER"}));
    EXPECT_EQ(control<DayListView>("ListView1")->topLevelItemCount(), 2);
    // Reads the file again, which brings the list back in line with it.
    click("cmdToday");
    EXPECT_EQ(rows(), QStringList({"11:00 OTHER"}));
}

TEST_F(DesktopCommands, ADeleteThatCannotBeWrittenShowsAStopBoxAndKeepsTheRow) {
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("10:00"), QStringLiteral("STAYS"));
    // The file can still be read, so its row is listed and can be selected; only writing is
    // refused.
    QFile::setPermissions(path(QStringLiteral("20260105.pdt")), QFile::ReadOwner);
    loadShown();
    select(QStringLiteral("10:00 STAYS"));
    click("cmdDelete");
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().at(0).text,
              QStringLiteral("The item could not be deleted:\n%1 is read-only")
                  .arg(path(QStringLiteral("20260105.pdt"))));
    EXPECT_EQ(boxes.shown().at(0).icon, Icon::Stop);
    // The row must outlast the failed write, or the list would hide an item that is still in the
    // file.
    EXPECT_EQ(rows(), QStringList({"10:00 STAYS"}));
    EXPECT_EQ(records(path(QStringLiteral("20260105.pdt"))), QStringList({"10:00 STAYS"}));
}

TEST_F(DesktopCommands, PurgeDeletesTheOnceFilesOfEarlierDatesOnly) {
    // The limit is the date selected on the calendar, 15 March 2024, and not today. The 14th is
    // the last day to go; the 15th itself is kept.
    const QStringList deleted = {"20240314.pdt", "20231231.pdt"};
    // Apart from the first two, these names hold no full date. Recurring files such as 1225.pdt
    // and 0101.pdt have no year and so are never earlier than the limit.
    const QStringList kept = {"20240315.pdt", "20240316.pdt", "Mondays.pdt", "Day_1.pdt",
                              "1225.pdt",     "0101.pdt",     "Temp.pdt",    "notes.txt"};
    // Empty files will do, because the purge goes by the name and not by the content.
    for (const QString& name : deleted + kept)
        TempFolders::writeFile(path(name), QByteArray());
    loadShown();
    window->calendar().setValue(QDate(2024, 3, 15));
    // The question comes up during the click, so its answer has to be queued beforehand.
    boxes.queueAnswer(Answer::Yes);
    click("cmdPurge");
    for (const QString& name : deleted)
        EXPECT_FALSE(QFile::exists(path(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(path(name))) << name.toStdString();
    ASSERT_EQ(boxes.count(), 2);
    const auto& question = boxes.shown().at(0);
    EXPECT_EQ(question.text, "Delete ALL Data earlier than 15 Mar 2024?");
    EXPECT_EQ(question.icon, Icon::Question);
    // No is the default button, so a hasty Enter deletes nothing.
    EXPECT_EQ(question.buttons, Buttons::YesNoDefaultNo);
    EXPECT_EQ(question.title, ProgramIdentity::Title);
    const auto& told = boxes.shown().at(1);
    EXPECT_EQ(told.text, "All Data earlier than 15 Mar 2024 has been Deleted.");
    EXPECT_EQ(told.icon, Icon::Information);
    EXPECT_EQ(told.buttons, Buttons::Ok);
    EXPECT_EQ(told.title, ProgramIdentity::Title);
    EXPECT_FALSE(timer.Enabled());
}

TEST_F(DesktopCommands, PurgeAnsweredNoDeletesNothing) {
    TempFolders::writeFile(path(QStringLiteral("20200101.pdt")), QByteArray());
    loadShown();
    boxes.queueAnswer(Answer::No);
    click("cmdPurge");
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("20200101.pdt"))));
    // Only the question was shown; no message claims a deletion. With no other date selected, the
    // limit is today.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown().at(0).text, "Delete ALL Data earlier than 05 Jan 2026?");
}

TEST_F(DesktopCommands, PurgeOfAFolderWithoutDayFilesShowsBothMessages) {
    loadShown();
    // Makes sure that loading has not created a day file, which would defeat the purpose of the
    // test.
    ASSERT_TRUE(QDir(folders.programFolder()).entryList({QStringLiteral("*.pdt")}).isEmpty());
    boxes.queueAnswer(Answer::Yes);
    click("cmdPurge");
    ASSERT_EQ(boxes.count(), 2);
    EXPECT_EQ(boxes.shown().at(1).text, "All Data earlier than 05 Jan 2026 has been Deleted.");
    EXPECT_EQ(boxes.shown().at(1).icon, Icon::Information);
}

TEST_F(DesktopCommands, PurgeThatCannotDeleteAFileNamesItInAStopBox) {
    const QStringList stuck = {"20240101.pdt", "20240102.pdt"};
    // With the limit at 3 January 2024, three of these four files are due for deletion: two are
    // refused, one can go, and the last lies on the limit itself.
    for (const QString& name : stuck + QStringList{"20231231.pdt", "20240103.pdt"})
        TempFolders::writeFile(path(name), QByteArray());
    // No file permission stops a test run as root, so the window is given a
    // remover that refuses two of the files.
    removeFile = [&](const QString& filePath) {
        // The name is tested first, so a refused file is never touched, while the others are
        // really deleted from the disk.
        return !stuck.contains(QFileInfo(filePath).fileName()) && QFile::remove(filePath);
    };
    loadShown();
    window->calendar().setValue(QDate(2024, 1, 3));
    boxes.queueAnswer(Answer::Yes);
    click("cmdPurge");

    EXPECT_FALSE(QFile::exists(path(QStringLiteral("20231231.pdt")))); // the purge went on
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("20240103.pdt"))));
    // The question and one report: both refused files are named in the same box instead of one box
    // each.
    ASSERT_EQ(boxes.count(), 2);
    const auto& told = boxes.shown().at(1);
    EXPECT_EQ(told.icon, Icon::Stop);
    EXPECT_EQ(told.buttons, Buttons::Ok);
    EXPECT_TRUE(told.text.contains("20240101.pdt"));
    EXPECT_TRUE(told.text.contains("20240102.pdt"));
    EXPECT_FALSE(told.text.contains("has been Deleted"));
}

TEST_F(DesktopCommands, HelpOpensTheMainWindowTopicAndHelpContentTheContents) {
    loadShown();
    click("cmdHelp");
    control<QAction>("mnuHelpContent")->trigger();
    // The button asks for topic 4, and the menu command passes -1 for the contents. The list also
    // checks the order of the calls.
    EXPECT_EQ(help.calls, QList<int>({4, -1}));
}

TEST_F(DesktopCommands, SettingAndAboutOpenModallyAndTouchNeitherTimerNorCursor) {
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("09:00"), QStringLiteral("LATER"));
    loadShown();
    // Set to a known value, so that a move of the cursor by either command would show below.
    G.Pending.PendingIndex = 0;
    // Changes a setting as a user would, so the test covers an edited dialog and not just one that
    // was opened and closed.
    dialogs.onSetting = [](SettingDialogInputs& inputs) {
        inputs.Settings.ComPort = QStringLiteral("3");
    };
    control<QAction>("mnuSetting")->trigger();
    control<QAction>("mnuAbout")->trigger();
    EXPECT_EQ(dialogs.opened, QStringList({"frmSetting", "frmAbout"}));
    EXPECT_EQ(dialogs.owners, QList<QWidget*>({window.get(), window.get()}));
    EXPECT_FALSE(timer.Enabled());
    EXPECT_EQ(G.Pending.PendingIndex, 0);
    EXPECT_TRUE(window->isVisible());
}

TEST_F(DesktopCommands, MinimiseAfterAnotherDateReturnsToTodayAndRunsTheSchedule) {
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("08:00"), QStringLiteral("PASSED"));
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("08:30"), QStringLiteral("NEXT"));
    addItem(QStringLiteral("20260201.pdt"), QStringLiteral("09:00"), QStringLiteral("FEBRUARY"));
    loadShown();
    window->calendar().setValue(QDate(2026, 2, 1));
    ASSERT_EQ(rows(), QStringList({"09:00 FEBRUARY"}));
    // Falls between the two items of today: 08:00 has passed and 08:30 is still to come. The
    // cursor must therefore land on row 2, counted from 1, with the message NEXT.
    clock.setTime(8, 10);

    click("cmdMinimise");
    EXPECT_EQ(window->calendar().Value(), QDate(2026, 1, 5));
    EXPECT_EQ(label(), "Monday, 05 Jan 2026");
    EXPECT_EQ(rows(), QStringList({"08:00 PASSED", "08:30 NEXT"}));
    EXPECT_EQ(G.Pending.PendingIndex, 2);
    EXPECT_EQ(G.Pending.PendingMessage, "NEXT");
    // Minimising is what starts the timer, which stays off while the window is shown.
    EXPECT_TRUE(timer.Enabled());
    EXPECT_FALSE(window->isVisible());
    EXPECT_NE(tray.icon(window.get(), ShellTray::IconId), nullptr);
}

TEST_F(DesktopCommands, EscPressesMinimise) {
    loadShown();
    window->activateWindow();
    // Without an active window there is no focus widget, and the key press below would have no
    // target.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    window->calendar().setValue(QDate(2026, 2, 1));
    // The key goes to whatever has the focus, as it would for a user, and must still reach the
    // window's Minimise button.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(timer.Enabled());
    EXPECT_EQ(window->calendar().Value(), QDate(2026, 1, 5));
}

TEST_F(DesktopCommands, ClickingARowSelectsItForEditAndDelete) {
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("10:00"), QStringLiteral("FIRST"));
    addItem(QStringLiteral("20260105.pdt"), QStringLiteral("11:00"), QStringLiteral("SECOND"));
    loadShown();
    auto* list = control<DayListView>("ListView1");
    QTreeWidgetItem* second = list->topLevelItem(1);
    // A click anywhere on the row selects the whole row.
    const QRect cell = list->visualItemRect(second);
    // The point lies 20 pixels into the second column and halfway down the row, so the click
    // misses the first column. It is sent to the viewport because visualItemRect() gives viewport
    // coordinates.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(list->columnWidth(0) + 20, cell.center().y()));
    // The mouse click has to arrive in DayList as well as in the view, since Edit and Delete take
    // the row from there.
    EXPECT_EQ(window->DayList().selected(), 2);
    EXPECT_TRUE(second->isSelected());

    click("cmdDelete");
    EXPECT_EQ(rows(), QStringList({"10:00 FIRST"}));
    EXPECT_EQ(records(path(QStringLiteral("20260105.pdt"))), QStringList({"10:00 FIRST"}));
    // No row may stay marked after a deletion, or the remaining item would look selected.
    EXPECT_TRUE(list->selectedItems().isEmpty());

    // The list's own selection shows in the view.
    window->DayList().setSelected(1);
    EXPECT_TRUE(list->topLevelItem(0)->isSelected());
    // Setting 0 clears the selection, and the view must follow.
    window->DayList().setSelected(0);
    EXPECT_TRUE(list->selectedItems().isEmpty());
}
