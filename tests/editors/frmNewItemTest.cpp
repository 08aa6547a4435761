#include "editors/frmNewItem.h"
#include "tests/editors/ItemEditorFixture.h"

#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QTimer>

namespace {

class NewItemTest : public ItemEditorFixture {
protected:
    // Opens the dialog for the selected date, shown and active.
    void open(const QDate& date) {
        dialog = std::make_unique<frmNewItem>(&owner, inputsFor(date));
        showAndActivate(*dialog);
    }
    QLineEdit* txtTime() { return box(*dialog, "txtTime"); }
    QLineEdit* txtMessage() { return box(*dialog, "txtMessage"); }
    QPushButton* cmdOK() { return button(*dialog, "cmdOK"); }
    QRadioButton* option(const char* name) {
        return dialog->findChild<QRadioButton*>(QLatin1String(name));
    }
    bool stillOpen() const { return dialog->isVisible() && dialog->result() == QDialog::Rejected; }

    // Types a time and a message the way the user would: into the boxes,
    // Enter after each.
    void enter(const char* time, const char* message) {
        type(time);
        press(Qt::Key_Return);
        type(message);
        press(Qt::Key_Return);
    }

    QWidget owner;
    std::unique_ptr<frmNewItem> dialog;
};

} // namespace

TEST_F(NewItemTest, OpensWithItsCaptionSizeControlsAndFocusInTheTimeBox) {
    open(monday);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("New Item"));
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmNewItem"));
    // No close box, no minimise or maximise button, a fixed size.
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog->windowFlags().testFlag(Qt::WindowMinMaxButtonsHint));
    EXPECT_EQ(dialog->minimumSize(), dialog->maximumSize());
    // 4590 x 3585 twips, never smaller.
    EXPECT_GE(dialog->width(), 306);
    EXPECT_GE(dialog->height(), 239);
    EXPECT_EQ(dialog->parentWidget(), &owner);

    EXPECT_EQ(focusedName(), QStringLiteral("txtTime"));
    EXPECT_EQ(txtTime()->text(), QString());
    EXPECT_EQ(txtMessage()->text(), QString());
    EXPECT_TRUE(option("optDaily")->isChecked());
    EXPECT_EQ(dialog->findChild<QGroupBox*>()->title(), QStringLiteral("Schedule Type"));
    EXPECT_EQ(cmdOK()->text(), QStringLiteral("OK"));
    EXPECT_EQ(button(*dialog, "cmdCancel")->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(cmdOK()->isDefault());
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Label1"))->text(), QStringLiteral("Time"));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
              QStringLiteral("Message"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(NewItemTest, OptionCaptionsAreSpelledOutFromTheSelectedDate) {
    const struct {
        QDate date;
        const char* daily;
        const char* weekly;
        const char* monthly;
        const char* yearly;
    } cases[] = {
        {monday, "On Monday, 05 Jan 2026 Only", "On Every Mondays", "On Day 5 of Every Month",
         "On 5 Jan Every Year"},
        {sunday, "On Sunday, 04 Jan 2026 Only", "On Every Sundays", "On Day 4 of Every Month",
         "On 4 Jan Every Year"},
        {leapDay, "On Tuesday, 29 Feb 2028 Only", "On Every Tuesdays", "On Day 29 of Every Month",
         "On 29 Feb Every Year"},
    };
    for (const auto& c : cases) {
        open(c.date);
        EXPECT_EQ(option("optDaily")->text(), QLatin1String(c.daily));
        EXPECT_EQ(option("optWeekly")->text(), QLatin1String(c.weekly));
        EXPECT_EQ(option("optMonthly")->text(), QLatin1String(c.monthly));
        EXPECT_EQ(option("optYearly")->text(), QLatin1String(c.yearly));
    }
}

TEST_F(NewItemTest, LeavingTheTimeBoxWritesTheTimeAsHhMmOrRefusesIt) {
    const struct {
        const char* typed;
        const char* shown; // the box's text after leaving it
        bool refused;      // "Invalid Time!" and the focus back in the box
    } cases[] = {
        {"9.5", "09:05", false},    {"21:30", "21:30", false}, {"9:30:45", "09:30", false},
        {"0:0", "00:00", false},    {"23:59", "23:59", false}, {"9:30p", "21:30", false},
        {"12:05A", "00:05", false}, {"", "", false},           {"25:00", "25:00", true},
        {"12:60", "12:60", true},   {"930", "930", true},      {"8:30:60", "8:30:60", true},
        {"13:00P", "13:00P", true}, {"9:", "9:", true},        {"AP", "AP", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        open(monday);
        boxes.clear();
        type(c.typed);
        press(Qt::Key_Tab);
        EXPECT_EQ(txtTime()->text(), QLatin1String(c.shown));
        if (c.refused) {
            EXPECT_TRUE(boxes.showedOne(QStringLiteral("Invalid Time!"), Icon::Information));
            EXPECT_EQ(focusedName(), QStringLiteral("txtTime"));
            // Back in the box, its text is selected for retyping.
            EXPECT_EQ(txtTime()->selectedText(), QLatin1String(c.shown));
        } else {
            EXPECT_TRUE(boxes.shown().isEmpty());
            EXPECT_EQ(focusedName(), QStringLiteral("txtMessage"));
        }
    }
}

TEST_F(NewItemTest, TypedCharactersAreRaisedAndFiltered) {
    open(monday);
    // Time box: digits, ":", "A" and "P"; "." becomes ":"; all else is dropped.
    type("1a2p3.4:5 -bx,9");
    EXPECT_EQ(txtTime()->text(), QStringLiteral("1A2P3:4:59"));
    press(Qt::Key_Backspace);
    EXPECT_EQ(txtTime()->text(), QStringLiteral("1A2P3:4:5"));
    txtTime()->clear();

    press(Qt::Key_Tab);
    ASSERT_EQ(focusedName(), QStringLiteral("txtMessage"));
    // Message box: the message alphabet after raising to upper case.
    type("call home, now!'#*/:\"_+=@(x)");
    EXPECT_EQ(txtMessage()->text(), QStringLiteral("CALL HOME NOWX"));
    type(" $%&-.?09");
    EXPECT_EQ(txtMessage()->text(), QStringLiteral("CALL HOME NOWX $%&-.?09"));
    press(Qt::Key_Backspace);
    EXPECT_EQ(txtMessage()->text(), QStringLiteral("CALL HOME NOWX $%&-.?0"));
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(NewItemTest, EnterWalksTimeMessageTheSelectedOptionAndOkWithoutCarryingItOut) {
    open(monday);
    type("9.5");
    press(Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("txtMessage"));
    EXPECT_EQ(txtTime()->text(), QStringLiteral("09:05"));
    type("hi");
    press(Qt::Key_Enter); // the keypad's Enter walks the same way
    EXPECT_EQ(focusedName(), QStringLiteral("optDaily"));
    press(Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("cmdOK"));
    EXPECT_TRUE(stillOpen());
    EXPECT_EQ(dayList.count(), 0);
    EXPECT_TRUE(dayFiles().isEmpty());

    // The option group takes the focus at its selected option, by Enter and
    // by Tab alike, and leaves it for OK.
    click(option("optMonthly"));
    ASSERT_TRUE(option("optMonthly")->isChecked());
    txtMessage()->setFocus(Qt::MouseFocusReason);
    press(Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("optMonthly"));
    press(Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("cmdOK"));
    press(Qt::Key_Backtab);
    EXPECT_EQ(focusedName(), QStringLiteral("optMonthly"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("cmdOK"));
    press(Qt::Key_Tab);
    EXPECT_EQ(focusedName(), QStringLiteral("cmdCancel"));
    EXPECT_TRUE(stillOpen());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(dayList.count(), 0);
}

TEST_F(NewItemTest, EnterOnTheFocusedOkButtonPressesIt) {
    open(monday);
    enter("7:15", "go");
    press(Qt::Key_Return);
    ASSERT_EQ(focusedName(), QStringLiteral("cmdOK"));
    press(Qt::Key_Return);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(rows(), QList<RowList::Row>{row(0, "07:15", "GO")});
}

TEST_F(NewItemTest, EnteringABoxSelectsItsText) {
    open(monday);
    type("9:30");
    press(Qt::Key_Tab);
    type("hello");
    txtTime()->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(txtTime()->selectedText(), QStringLiteral("09:30"));
    press(Qt::Key_Tab);
    EXPECT_EQ(txtMessage()->selectedText(), QStringLiteral("HELLO"));
    // Typing replaces the selected text.
    type("bye");
    EXPECT_EQ(txtMessage()->text(), QStringLiteral("BYE"));
}

TEST_F(NewItemTest, OkTestsForABlankTimeFirstThenForABlankMessage) {
    open(monday);
    click(cmdOK());
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("Time cannot be blank."), Icon::Information));
    EXPECT_EQ(focusedName(), QStringLiteral("txtTime"));
    EXPECT_TRUE(stillOpen());

    // A message of blanks loses them on leaving its box and counts as blank.
    boxes.clear();
    type("8:00");
    press(Qt::Key_Return);
    type("   ");
    click(cmdOK());
    EXPECT_EQ(txtMessage()->text(), QString());
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("Message cannot be blank."), Icon::Information));
    EXPECT_EQ(focusedName(), QStringLiteral("txtMessage"));
    EXPECT_TRUE(stillOpen());
    EXPECT_EQ(dayList.count(), 0);
    EXPECT_TRUE(dayFiles().isEmpty());
}

TEST_F(NewItemTest, OkAddsTheRowAppendsToTheFileOfTheChosenKindAndSorts) {
    const struct {
        const char* option;
        short kind;
        QString file;
    } cases[] = {
        {"optDaily", 0, QStringLiteral("20260105.pdt")},
        {"optWeekly", 1, QStringLiteral("Mondays.pdt")},
        {"optMonthly", 2, QStringLiteral("Day_5.pdt")},
        {"optYearly", 3, QStringLiteral("0105.pdt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.option);
        dayList.assign({row(2, "08:00", "FIRST"), row(0, "10:00", "LAST")});
        open(monday);
        enter("9.3", "  call home  ");
        click(option(c.option));
        click(cmdOK());

        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        EXPECT_FALSE(dialog->isVisible());
        EXPECT_TRUE(boxes.shown().isEmpty());
        // In its place by time, without the list being loaded again.
        EXPECT_EQ(rows(),
                  (QList<RowList::Row>{row(2, "08:00", "FIRST"), row(c.kind, "09:03", "CALL HOME"),
                                       row(0, "10:00", "LAST")}));
        EXPECT_EQ(dayFiles(), QStringList{c.file});
        EXPECT_EQ(records(c.file), QList<Record>{record("09:03", "CALL HOME")});
        QFile::remove(store.path(c.file));
    }
}

TEST_F(NewItemTest, AYearlyItemOn29FebruaryGoesToTheFileOfThatDate) {
    open(leapDay);
    enter("23:59", "leap");
    click(option("optYearly"));
    click(cmdOK());
    EXPECT_EQ(dayFiles(), QStringList{QStringLiteral("0229.pdt")});
    EXPECT_EQ(records(QStringLiteral("0229.pdt")), QList<Record>{record("23:59", "LEAP")});
    EXPECT_EQ(rows(), QList<RowList::Row>{row(3, "23:59", "LEAP")});
}

TEST_F(NewItemTest, OkWithAnInvalidTimeShowsInvalidTimeOnceAndGoesNoFurther) {
    open(monday);
    type("25:00");
    // Straight from the time box to OK with the mouse.
    txtMessage()->setText(QStringLiteral("HI"));
    click(cmdOK());
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("Invalid Time!"), Icon::Information));
    EXPECT_EQ(focusedName(), QStringLiteral("txtTime"));
    EXPECT_TRUE(stillOpen());

    // Again, after the box was left by the keyboard and refused once.
    boxes.clear();
    press(Qt::Key_Tab);
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("Invalid Time!"), Icon::Information));
    boxes.clear();
    click(cmdOK());
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("Invalid Time!"), Icon::Information));
    EXPECT_TRUE(stillOpen());
    EXPECT_EQ(dayList.count(), 0);
    EXPECT_TRUE(dayFiles().isEmpty());

    // Put right, the same OK goes through.
    boxes.clear();
    type("6:45");
    click(cmdOK());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(records(QStringLiteral("20260105.pdt")), QList<Record>{record("06:45", "HI")});
}

TEST_F(NewItemTest, EscAndCancelCloseWithoutWriting) {
    open(monday);
    enter("7:00", "text");
    press(Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);

    // Cancel also while the time box holds a time that is not valid, with
    // the events of a real click: the press takes the focus, the release
    // comes after the dialog has had its turn.
    open(monday);
    type("99:99");
    QTest::mousePress(button(*dialog, "cmdCancel"), Qt::LeftButton);
    settle();
    QTest::mouseRelease(button(*dialog, "cmdCancel"), Qt::LeftButton);
    settle();
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(dayList.count(), 0);
    EXPECT_TRUE(dayFiles().isEmpty());

    // Reaching Cancel by the keyboard leaves the time box like any other move.
    open(monday);
    type("99:99");
    press(Qt::Key_Backtab);
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("Invalid Time!"), Icon::Information));
    EXPECT_EQ(focusedName(), QStringLiteral("txtTime"));
}

TEST_F(NewItemTest, BoxesAndOptionsAreNamedForAssistiveTools) {
    open(monday);
    EXPECT_EQ(accessibleName(txtTime()), QStringLiteral("Time"));
    EXPECT_EQ(accessibleName(txtMessage()), QStringLiteral("Message"));
    EXPECT_EQ(accessibleName(option("optWeekly")), QStringLiteral("On Every Mondays"));
    EXPECT_EQ(accessibleName(cmdOK()), QStringLiteral("OK"));
}

TEST_F(NewItemTest, CaptionsAreNeverCutOffInTheDesktopsFont) {
    // Among the longest captions the date can give (a Wednesday in May), and
    // a date label longer than any the main window writes: the options, the
    // frame and the dialog grow to hold them.
    for (const QString& label : {QString(), QStringLiteral("Wednesday, 27 May 2026 and on")}) {
        SCOPED_TRACE(label.toStdString());
        ItemEditorInputs inputs = inputsFor(QDate(2026, 5, 27));
        if (!label.isEmpty())
            inputs.DateLabel = label;
        dialog = std::make_unique<frmNewItem>(&owner, inputs);
        showAndActivate(*dialog);

        auto* frame = dialog->findChild<QGroupBox*>();
        for (const char* name : {"optDaily", "optWeekly", "optMonthly", "optYearly"}) {
            SCOPED_TRACE(name);
            QRadioButton* o = option(name);
            EXPECT_GE(o->width(), o->sizeHint().width());
            EXPECT_LE(o->geometry().right(), frame->contentsRect().right());
        }
        const QRect client = dialog->rect();
        for (QWidget* control : dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            SCOPED_TRACE(control->objectName().toStdString());
            EXPECT_TRUE(client.contains(control->geometry()));
        }
        for (QPushButton* b : dialog->findChildren<QPushButton*>())
            EXPECT_GT(b->width(), b->fontMetrics().horizontalAdvance(b->text()));
    }
    // The form's own size where nothing needs more room: 4590 x 3585 twips.
    dialog = std::make_unique<frmNewItem>(&owner, inputsFor(monday));
    EXPECT_EQ(dialog->size(), QSize(306, 239));
}

TEST_F(NewItemTest, RunsModallyCentredOnItsOwnerUntilOkCompletes) {
    owner.setGeometry(100, 100, 600, 400);
    owner.show();
    frmNewItem modal(&owner, inputsFor(monday));
    QTimer::singleShot(0, &modal, [&] {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&modal));
        EXPECT_TRUE(modal.isModal());
        EXPECT_LE(
            (modal.frameGeometry().center() - owner.frameGeometry().center()).manhattanLength(), 4);
        type("7.5");
        press(Qt::Key_Return);
        type("exec");
        click(button(modal, "cmdOK"));
    });
    // Should the dialog not close, the test fails rather than hangs.
    QTimer::singleShot(10000, &modal, &QDialog::reject);
    EXPECT_EQ(modal.exec(), QDialog::Accepted);
    EXPECT_EQ(rows(), QList<RowList::Row>{row(0, "07:05", "EXEC")});
    EXPECT_EQ(records(QStringLiteral("20260105.pdt")), QList<Record>{record("07:05", "EXEC")});
}

TEST_F(NewItemTest, AnItemThatCannotBeWrittenShowsAStopBoxAndNoRow) {
    // Something that is not a day file stands where the item would go.
    ASSERT_TRUE(QDir(folders.programFolder()).mkdir(QStringLiteral("20260105.pdt")));
    dayList.assign({row(0, "10:00", "LAST")});
    open(monday);
    enter("9:30", "CALL HOME");
    click(cmdOK());

    EXPECT_TRUE(boxes.showedOne(QStringLiteral("The item could not be saved:\n%1: Is a directory")
                                    .arg(store.path(QStringLiteral("20260105.pdt")))));
    // The dialog stays with what was typed, so nothing is lost; the list is as the disk is.
    EXPECT_TRUE(stillOpen());
    EXPECT_EQ(txtMessage()->text(), QStringLiteral("CALL HOME"));
    EXPECT_EQ(rows(), QList<RowList::Row>{row(0, "10:00", "LAST")});
}
