/*
 * Tests the dialog that edits an existing item, together with the day file and the day list it
 * changes. A test writes a file if it needs one, fills the list, selects a row and opens the
 * dialog on it. The row's icon number and the selected date decide both the caption and the file
 * that OK rewrites. After the keys and clicks, the tests compare the file's records, the list's
 * rows, the message boxes and the focus, because a refused or failed edit must leave file and list
 * as they were.
 */
#include "editors/frmItem.h"
#include "tests/editors/ItemEditorFixture.h"

#include <QLabel>

namespace {

class EditItemTest : public ItemEditorFixture {
protected:
    // Opens the dialog on the list's selected row for the selected date.
    void open(const QDate& date) {
        // Assigning here destroys the dialog of an earlier round, so a test can open one case
        // after another. Showing and activating it matters because the tests rely on keyboard
        // focus.
        dialog = std::make_unique<frmItem>(&owner, inputsFor(date));
        showAndActivate(*dialog);
    }
    // A list of rows with one of them selected, and the dialog open on it.
    void openOn(const QList<RowList::Row>& content, int selected, const QDate& date) {
        dayList.assign(content);
        // Positions count from 1: with two rows, 2 selects the last one. The selection must be
        // made before the dialog opens, since it loads that row.
        dayList.setSelected(selected);
        open(date);
    }
    QLineEdit* txtTime() { return box(*dialog, "txtTime"); }
    QLineEdit* txtMessage() { return box(*dialog, "txtMessage"); }
    QPushButton* cmdOK() { return button(*dialog, "cmdOK"); }
    QLabel* lblOnDate() { return dialog->findChild<QLabel*>(QStringLiteral("lblOnDate")); }
    // Rejected is also the result of a dialog that has not been closed yet, so it says "still
    // open" only together with visibility.
    bool stillOpen() const { return dialog->isVisible() && dialog->result() == QDialog::Rejected; }

    // Declared before the dialog so that the dialog, its child, is destroyed first. The other way
    // round the owner would delete the child and the pointer would delete it again.
    QWidget owner;
    std::unique_ptr<frmItem> dialog;
};

} // namespace

TEST_F(EditItemTest, OpensOnTheSelectedRowWithItsRecurrenceInBold) {
    openOn({row(0, "07:00", "A"), row(1, "08:30", "CALL HOME")}, 2, monday);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Edit Item"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmItem"));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    // 4560 x 1920 twips.
    EXPECT_EQ(dialog->size(), QSize(304, 128));

    EXPECT_EQ(txtTime()->text(), QStringLiteral("08:30"));
    EXPECT_EQ(txtMessage()->text(), QStringLiteral("CALL HOME"));
    EXPECT_EQ(lblOnDate()->text(), QStringLiteral("On Every Mondays"));
    EXPECT_TRUE(lblOnDate()->font().bold());
    // Bold text is wider, so the label must be at least as wide as the bold caption asks for, or
    // its end would be cut off.
    EXPECT_GE(lblOnDate()->width(), lblOnDate()->sizeHint().width());
    EXPECT_EQ(focusedName(), QStringLiteral("txtTime"));
    // The old time is selected on opening, so typing replaces it. The tests below type without
    // clearing the box first.
    EXPECT_EQ(txtTime()->selectedText(), QStringLiteral("08:30"));
    EXPECT_EQ(accessibleName(txtTime()), QStringLiteral("Time"));
    EXPECT_EQ(accessibleName(txtMessage()), QStringLiteral("Message"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(EditItemTest, TheCaptionFollowsTheRowsKindAnyOtherValueCountingAsYearly) {
    // Kinds 0 to 3 are a single date, a weekday, a day of the month and a day of the year. Values
    // outside that range, such as 4, -1 and 300, are read as yearly rather than refused.
    const struct {
        short icon;
        QDate date;
        const char* caption;
    } cases[] = {
        {0, monday, "On Monday, 05 Jan 2026 Only"},
        {1, monday, "On Every Mondays"},
        {1, sunday, "On Every Sundays"},
        {2, monday, "On Day 5 of Every Month"},
        {2, leapDay, "On Day 29 of Every Month"},
        {3, monday, "On 5 Jan Every Year"},
        {3, leapDay, "On 29 Feb Every Year"},
        {4, monday, "On 5 Jan Every Year"},
        {-1, monday, "On 5 Jan Every Year"},
        {300, leapDay, "On 29 Feb Every Year"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        openOn({row(c.icon, "08:00", "X")}, 1, c.date);
        EXPECT_EQ(lblOnDate()->text(), QLatin1String(c.caption));
    }
}

TEST_F(EditItemTest, OkReplacesInTheFileOfTheRowsKindUpdatesTheRowAndSorts) {
    // The same rule picks the file: for Monday 5 January 2026, kind 1 gives the weekday's file and
    // kind 2 the fifth's, while 3, 7 and -2 all end in the yearly one.
    const struct {
        short icon;
        QString file;
    } cases[] = {
        {0, QStringLiteral("20260105.pdt")}, {1, QStringLiteral("Mondays.pdt")},
        {2, QStringLiteral("Day_5.pdt")},    {3, QStringLiteral("0105.pdt")},
        {7, QStringLiteral("0105.pdt")},     {-2, QStringLiteral("0105.pdt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.icon);
        writeRecords(c.file, {record("07:00", "A"), record("08:30", "CALL HOME")});
        openOn({row(0, "07:00", "A"), row(c.icon, "08:30", "CALL HOME"), row(2, "09:00", "B")}, 2,
               monday);
        // Typed as hours and minutes with a dot, it becomes 06:05 and not 06:50: the dot turns
        // into a colon and each part is padded to two digits.
        type("6.5");
        press(Qt::Key_Return);
        type("call work");
        press(Qt::Key_Return);
        // Enter in the message box moves to OK without pressing it, so the dialog is still open
        // until the click.
        ASSERT_EQ(focusedName(), QStringLiteral("cmdOK"));
        EXPECT_TRUE(stillOpen());
        click(cmdOK());

        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(boxes.shown().isEmpty());
        // The record is replaced where it stood, although 06:05 is earlier than 07:00. The file
        // keeps its order, and the list is what gets sorted.
        EXPECT_EQ(records(c.file),
                  (QList<Record>{record("07:00", "A"), record("06:05", "CALL WORK")}));
        EXPECT_EQ(dayFiles(), QStringList{c.file});
        // The row keeps its icon and moves to its place by time; the
        // selection stays at its position in the list.
        EXPECT_EQ(rows(), (QList<RowList::Row>{row(c.icon, "06:05", "CALL WORK"),
                                               row(0, "07:00", "A"), row(2, "09:00", "B")}));
        // Three cases share one file, and the check of the folder expects a single file, so each
        // round clears up after itself.
        QFile::remove(store.path(c.file));
    }
}

// A record has no identity beyond its time and message, so both equal records in the file are
// replaced. The list knows which row was selected, so there the other equal row keeps 08:30.
TEST_F(EditItemTest, EveryEqualRecordIsReplacedWhileOnlyTheSelectedRowChanges) {
    const QString file = QStringLiteral("Mondays.pdt");
    writeRecords(file, {record("08:30", "X"), record("09:00", "B"), record("08:30", "X")});
    openOn({row(1, "08:30", "X"), row(1, "08:30", "X"), row(1, "09:00", "B")}, 2, monday);
    type("10:00");
    click(cmdOK());
    EXPECT_EQ(records(file),
              (QList<Record>{record("10:00", "X"), record("09:00", "B"), record("10:00", "X")}));
    EXPECT_EQ(rows(), (QList<RowList::Row>{row(1, "08:30", "X"), row(1, "09:00", "B"),
                                           row(1, "10:00", "X")}));
}

TEST_F(EditItemTest, OkWithoutChangesStillRewritesAndAFileWithoutTheOldPairKeepsItsContent) {
    const QString file = QStringLiteral("20260105.pdt");
    // The file holds "8:30" while the row says "08:30". The comparison is of the text, so the
    // first record does not match and must survive unchanged.
    writeRecords(file, {record("8:30", "HAND MADE"), record("09:00", "B")});
    const QByteArray before = TempFolders::readFile(store.path(file));
    // The list shows the Once file's times as "hh:mm": no record equals the row.
    openOn({row(0, "08:30", "HAND MADE"), row(0, "09:00", "B")}, 1, monday);
    click(cmdOK());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(TempFolders::readFile(store.path(file)), before);
    EXPECT_EQ(rows(), (QList<RowList::Row>{row(0, "08:30", "HAND MADE"), row(0, "09:00", "B")}));

    // Unchanged and matching: rewritten in place, order and content kept.
    openOn({row(0, "08:30", "HAND MADE"), row(0, "09:00", "B")}, 2, monday);
    click(cmdOK());
    EXPECT_EQ(TempFolders::readFile(store.path(file)), before);
    // A temporary file may remain after the rewrite, but only an empty one.
    EXPECT_FALSE(QFile::exists(store.path(DayFileNames::TempFileName)) &&
                 !TempFolders::readFile(store.path(DayFileNames::TempFileName)).isEmpty());
}

TEST_F(EditItemTest, LeavingTheTimeBoxEmptyIsRefusedToo) {
    openOn({row(0, "08:30", "A")}, 1, monday);
    press(Qt::Key_Delete); // the text is selected on entering
    EXPECT_EQ(txtTime()->text(), QString());
    press(Qt::Key_Tab);
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("Invalid Time!"), Icon::Information));
    EXPECT_EQ(focusedName(), QStringLiteral("txtTime"));

    // OK with the box still empty: the time box's refusal, once, nothing written.
    boxes.clear();
    // Clicking OK also takes the focus from the time box. Leaving the box and pressing OK could
    // both complain, and the user must see one message.
    click(cmdOK());
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("Invalid Time!"), Icon::Information));
    EXPECT_TRUE(stillOpen());
    EXPECT_TRUE(dayFiles().isEmpty());
    EXPECT_EQ(rows(), QList<RowList::Row>{row(0, "08:30", "A")});
}

TEST_F(EditItemTest, TheTimeIsNormalisedAndCheckedAsInTheNewItemDialog) {
    // Seconds are dropped from a valid time, while a refused one stays as typed for correction.
    // The empty case differs from the new item dialog, whose empty time box can be left without a
    // message.
    const struct {
        const char* typed;
        const char* shown;
        bool refused;
    } cases[] = {
        {"9.5", "09:05", false},  {"21:30", "21:30", false}, {"9:30:45", "09:30", false},
        {"25:00", "25:00", true}, {"12:60", "12:60", true},  {"", "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        openOn({row(0, "08:30", "A")}, 1, monday);
        // The message of the previous round is still recorded, and would spoil both the count of
        // one and the check for none.
        boxes.clear();
        // Empties the box first, so that the case with nothing typed really tests an empty box and
        // not the old time.
        press(Qt::Key_Delete);
        type(c.typed);
        press(Qt::Key_Return);
        EXPECT_EQ(txtTime()->text(), QLatin1String(c.shown));
        if (c.refused) {
            EXPECT_TRUE(boxes.showedOne(QStringLiteral("Invalid Time!"), Icon::Information));
            EXPECT_EQ(focusedName(), QStringLiteral("txtTime"));
        } else {
            EXPECT_TRUE(boxes.shown().isEmpty());
            EXPECT_EQ(focusedName(), QStringLiteral("txtMessage"));
        }
    }
}

TEST_F(EditItemTest, LeadingAndTrailingBlanksOfTheMessageAreKept) {
    const QString file = QStringLiteral("Day_5.pdt");
    // The leading blanks are part of the stored message, so the old pair must be compared with
    // them or no record would be found to replace.
    writeRecords(file, {record("08:30", "  OLD")});
    openOn({row(2, "08:30", "  OLD")}, 1, monday);
    press(Qt::Key_Tab);
    EXPECT_EQ(txtMessage()->selectedText(), QStringLiteral("  OLD"));
    type("  new ");
    press(Qt::Key_Tab);
    // Letters are raised to upper case but the blanks stay, whereas the new item dialog drops
    // blanks at either end.
    EXPECT_EQ(txtMessage()->text(), QStringLiteral("  NEW "));
    click(cmdOK());
    EXPECT_EQ(records(file), QList<Record>{record("08:30", "  NEW ")});
    EXPECT_EQ(rows(), QList<RowList::Row>{row(2, "08:30", "  NEW ")});
}

TEST_F(EditItemTest, ABlankMessageIsRefusedAtOk) {
    openOn({row(0, "08:30", "A")}, 1, monday);
    press(Qt::Key_Tab);
    // The message is selected on entering its box, so one Backspace removes all of it.
    press(Qt::Key_Backspace);
    click(cmdOK());
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("Message cannot be blank."), Icon::Information));
    EXPECT_EQ(focusedName(), QStringLiteral("txtMessage"));
    EXPECT_TRUE(stillOpen());
    EXPECT_TRUE(dayFiles().isEmpty());
}

TEST_F(EditItemTest, CancelAndEscLeaveFileAndRowAlone) {
    const QString file = QStringLiteral("20260105.pdt");
    writeRecords(file, {record("08:30", "A")});
    const QByteArray before = TempFolders::readFile(store.path(file));
    for (bool esc : {false, true}) {
        openOn({row(0, "08:30", "A")}, 1, monday);
        // Both entries are valid and would be saved by OK, so an unchanged file shows that leaving
        // the dialog discarded them.
        type("9:00");
        press(Qt::Key_Tab);
        type("changed");
        if (esc)
            press(Qt::Key_Escape);
        else
            click(button(*dialog, "cmdCancel"));
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
        EXPECT_EQ(TempFolders::readFile(store.path(file)), before);
        EXPECT_EQ(rows(), QList<RowList::Row>{row(0, "08:30", "A")});
    }
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(EditItemTest, AnEditThatCannotBeWrittenShowsAStopBoxAndLeavesTheRow) {
    const QString file = QStringLiteral("Mondays.pdt");
    writeRecords(file, {record("08:30", "A")});
    // The file can still be read but not written, which makes the save fail after the input has
    // passed its checks.
    QFile::setPermissions(store.path(file), QFile::ReadOwner);
    openOn({row(1, "08:30", "A")}, 1, monday);
    txtMessage()->setText(QStringLiteral("B"));
    click(cmdOK());

    EXPECT_TRUE(boxes.showedOne(
        QStringLiteral("The item could not be saved:\n%1 is read-only").arg(store.path(file))));
    EXPECT_TRUE(stillOpen());
    // The row may change only once the file has been written, so after a failure the list still
    // shows what the file holds.
    EXPECT_EQ(rows(), QList<RowList::Row>{row(1, "08:30", "A")});
    EXPECT_EQ(records(file), QList<Record>{record("08:30", "A")});
}
