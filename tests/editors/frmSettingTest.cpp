/*
 * Drives the Setting dialog through keys, clicks and focus changes and checks what it shows,
 * stores and refuses. Each test builds its own SettingDialogWorld, changes the shared settings
 * first where it needs to, opens the dialog, acts on it, then reads the widgets, the recorded
 * message boxes, the registry values and the key map file. Edits live only in the widgets until OK
 * passes its checks, so many tests compare the stored state before and after. The later tests
 * measure the laid-out dialog: captions, overlaps, whole rows, accessible names and the picture.
 */
#include "tests/support/QtPrinters.h"
// The Setting dialog as the user drives it: real key events into a shown,
// active dialog over a settings store on a temporary folder.
#include "platform/desktop/QtMessageBoxes.h"
#include "platform/host/Twips.h"
#include "schedule/RecordFormat.h"
#include "tests/editors/SettingDialogWorld.h"

#include <QAccessible>
#include <QCheckBox>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTimer>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

using Icon = MessageBoxes::Icon;

constexpr int SpaceRow = 39; // "Space" in the delivered key map, code "10"
// Row numbers here count from 1, as keyMapRow does, while the list's items count from 0: row 10 is
// topLevelItem(9). It holds "h" with code "42", which many tests below rely on as the starting
// code.
constexpr int LetterHRow = 10;

TEST(frmSetting, LoadShowsTheSharedSettings) {
    SettingDialogWorld world;
    // Set before open(), because the dialog takes its contents from the shared settings as it
    // opens.
    world.settings.ComPort = QStringLiteral("2");
    world.settings.AutoLaunchOn = 1;
    frmSetting& dialog = world.open();

    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Setting"));
    // 4950 x 4545 twips, wider by what the paging sequence's box grew to show
    // the usual sequence in the desktop's font (its right edge at 4215 twips).
    EXPECT_EQ(dialog.height(), 303);
    // At 15 twips to the pixel, 4950 is 330 and 4215 is 281. QRect::right() is one less than the
    // true edge, hence the + 1. If the sequence box ends at pixel 301, it grew by 20 and the
    // dialog has to be 350 wide.
    EXPECT_EQ(dialog.width() - 330,
              world.box("txtPageSequence")->geometry().right() + 1 - Twips::toPixels(4215));
    // Equal minimum and maximum sizes are what keeps the user from resizing the form.
    EXPECT_EQ(dialog.minimumSize(), dialog.maximumSize());
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_FALSE(dialog.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));

    EXPECT_EQ(world.box("txtPageSequence")->text(), SettingDialogWorld::DefaultSequence);
    EXPECT_EQ(world.box("txtCOMPort")->text(), QStringLiteral("2"));
    EXPECT_EQ(world.box("txtMessage")->text(), QStringLiteral("123"));
    EXPECT_TRUE(world.child<QCheckBox>("chkAutoLaunch")->isChecked());
    EXPECT_FALSE(world.child<QCheckBox>("chkNoMessages")->isChecked());
    EXPECT_FALSE(world.codeBox()->isVisible());
    // The typing tests further down lean on these limits: a second port digit, a third code
    // character and a 256th sequence character are dropped.
    EXPECT_EQ(world.box("txtPageSequence")->maxLength(), 255);
    EXPECT_EQ(world.box("txtCOMPort")->maxLength(), 1);
    EXPECT_EQ(world.codeBox()->maxLength(), 2);

    QTreeWidget* list = world.list();
    EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Character"));
    EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Code"));
    // An assertion that stops the test, since the loop below dereferences every one of the 45
    // items.
    ASSERT_EQ(list->topLevelItemCount(), 45);
    for (int i = 1; i <= 45; ++i) {
        EXPECT_EQ(list->topLevelItem(i - 1)->text(0), world.settings.keyMapRow(i).Character);
        EXPECT_EQ(list->topLevelItem(i - 1)->text(1), world.settings.keyMapRow(i).Code);
    }
    EXPECT_EQ(list->selectionBehavior(), QAbstractItemView::SelectRows);
    // The list has the focus with its first row selected, so a code key works at once.
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(list->selectedItems(), QList<QTreeWidgetItem*>{list->topLevelItem(0)});
}

TEST(frmSetting, UnattendedExecutionShowsTheStoredTextsNumericValue) {
    const struct {
        const char* text;
        // The text counts by its value as a number, not by being non-empty. "1.4" checks the box
        // while "0.4" does not, so a fraction below one half counts as nothing. A leading blank is
        // skipped, and text that is no number counts as 0.
        bool checked;
    } cases[] = {{"0", false},   {"1", true}, {" 1", true},  {"1.4", true},
                 {"0.4", false}, {"", false}, {"yes", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        SettingDialogWorld world;
        world.settings.NoMessages = QString::fromLatin1(c.text);
        world.open();
        EXPECT_EQ(world.child<QCheckBox>("chkNoMessages")->isChecked(), c.checked);
    }
}

TEST(frmSetting, WithoutAKeyMapFileTheListShowsFortyFiveEmptyRows) {
    SettingDialogWorld world({}, false);
    EXPECT_EQ(world.boxes.count(), 0); // cleared after the load reported the missing file
    world.open();
    // The number of rows is fixed and does not depend on the file, so rows can still be selected
    // when there is nothing to show in them.
    ASSERT_EQ(world.list()->topLevelItemCount(), 45);
    for (int i = 0; i < 45; ++i) {
        EXPECT_TRUE(world.list()->topLevelItem(i)->text(0).isEmpty());
        EXPECT_TRUE(world.list()->topLevelItem(i)->text(1).isEmpty());
    }
}

// 5 then 7 and Enter gives 57: the box opens over the Code cell of the
// selected row, Enter closes it and gives the focus back to the list.
TEST(frmSetting, CodeTypedOnARowReplacesItsCode) {
    SettingDialogWorld world;
    world.open();
    QTreeWidget* list = world.list();
    world.selectRow(SpaceRow);

    // The key that opens the box is also its first character. The cursor must stand behind it with
    // nothing selected, otherwise the "7" typed later would replace the "5" and the code would end
    // as "7".
    SettingDialogWorld::type(QStringLiteral("5"));
    QLineEdit* code = world.codeBox();
    ASSERT_TRUE(code->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), code);
    EXPECT_EQ(code->text(), QStringLiteral("5"));
    EXPECT_EQ(code->cursorPosition(), 1);
    EXPECT_FALSE(code->hasSelectedText());

    // Laid over the row's Code cell.
    QTreeWidgetItem* row = list->topLevelItem(SpaceRow - 1);
    const QRect rowRect = list->visualItemRect(row);
    // The row rectangle gives the height on screen and the header gives the column's left edge and
    // width, both in the viewport's coordinates. The point is then mapped to the dialog, the
    // system in which the code box's geometry is expressed.
    const QPoint cellCentre(list->header()->sectionViewportPosition(1) +
                                list->header()->sectionSize(1) / 2,
                            rowRect.center().y());
    const QPoint inDialog = list->viewport()->mapTo(world.dialog.get(), cellCentre);
    EXPECT_TRUE(code->geometry().contains(inDialog))
        << code->geometry().x() << "," << code->geometry().y();
    // An equal height means the box covers its own row and does not reach into the next one.
    EXPECT_EQ(code->height(), rowRect.height());

    SettingDialogWorld::type(QStringLiteral("7"));
    SettingDialogWorld::press(Qt::Key_Return);
    SettingDialogWorld::settle();
    EXPECT_FALSE(code->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), list);
    EXPECT_EQ(world.codeShown(SpaceRow), QStringLiteral("57"));
    EXPECT_EQ(world.boxes.count(), 0);
    // Only the list changed: nothing is stored or shared before Test or OK.
    EXPECT_EQ(world.settings.keyMapRow(SpaceRow).Code, QStringLiteral("10"));
    EXPECT_TRUE(world.dialog->isVisible());
}

// The open box follows its row when the list scrolls under it, and shows
// only where the row shows.
TEST(frmSetting, CodeBoxFollowsItsRowWhenTheListScrolls) {
    SettingDialogWorld world;
    world.open();
    QTreeWidget* list = world.list();
    world.selectRow(LetterHRow);
    SettingDialogWorld::type(QStringLiteral("6"));
    QLineEdit* code = world.codeBox();
    ASSERT_TRUE(code->isVisible());
    // Measured anew on each call, because visualItemRect moves with the scroll position; a value
    // kept from before the scroll would be stale.
    const auto rowTopInDialog = [&] {
        return list->viewport()
            ->mapTo(world.dialog.get(),
                    list->visualItemRect(list->topLevelItem(LetterHRow - 1)).topLeft())
            .y();
    };
    const QRect viewportInDialog(list->viewport()->mapTo(world.dialog.get(), QPoint(0, 0)),
                                 list->viewport()->size());

    // A scroll this small leaves row 10 fully in view, so the box should move with it and need no
    // mask.
    list->verticalScrollBar()->setValue(list->verticalScrollBar()->value() + 2);
    EXPECT_EQ(code->y(), rowTopInDialog());
    EXPECT_TRUE(code->mask().isEmpty()); // wholly inside the list: nothing hidden

    list->scrollToBottom();
    EXPECT_EQ(code->y(), rowTopInDialog());
    // An empty mask means no clipping at all in Qt, so a box that is to vanish needs a non-empty
    // mask lying outside the visible part of the list. The mask is in the box's own coordinates;
    // moving it by pos() puts it in the dialog's, where the viewport rectangle is.
    EXPECT_FALSE(code->mask().isEmpty());
    EXPECT_FALSE(code->mask().translated(code->pos()).intersects(viewportInDialog));

    // Still open and typed into; Enter commits to its row.
    EXPECT_EQ(QApplication::focusWidget(), code);
    SettingDialogWorld::type(QStringLiteral("6"));
    SettingDialogWorld::press(Qt::Key_Return);
    EXPECT_EQ(world.codeShown(LetterHRow), QStringLiteral("66"));
}

TEST(frmSetting, CodeBoxTakesOnlyCodeCharactersAndAtMostTwo) {
    const struct {
        const char* typed;
        // Refused characters are dropped one by one without ending the entry: "1a2" leaves "12"
        // and "3 4" leaves "34". Once two characters stand, a further one is ignored, so "123"
        // leaves "12" and not "23".
        const char* shown;
    } cases[] = {{"#1", "#1"},  {"*", "*"},    {"1a2", "12"}, {"9+-x", "9"},
                 {"123", "12"}, {"3 4", "34"}, {"0*", "0*"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // A new world for each case, so that the code committed by one case is not the starting
        // point of the next.
        SettingDialogWorld world;
        world.open();
        world.selectRow(LetterHRow);
        SettingDialogWorld::type(QString::fromLatin1(c.typed));
        EXPECT_EQ(world.codeBox()->text(), QString::fromLatin1(c.shown));
        // Key_Enter is the key on the number pad; the other tests commit with Key_Return, so both
        // are covered.
        SettingDialogWorld::press(Qt::Key_Enter);
        EXPECT_EQ(world.codeShown(LetterHRow), QString::fromLatin1(c.shown));
    }
}

TEST(frmSetting, EscLeavesTheCodeAsItWas) {
    SettingDialogWorld world;
    world.open();
    world.selectRow(LetterHRow);

    // The "5" is already in the box when Esc comes, so the unchanged "42" shows that the list gets
    // a code only on commit, not while typing.
    SettingDialogWorld::type(QStringLiteral("5"));
    ASSERT_TRUE(world.codeBox()->isVisible());
    SettingDialogWorld::press(Qt::Key_Escape);
    SettingDialogWorld::settle();

    EXPECT_FALSE(world.codeBox()->isVisible());
    EXPECT_EQ(world.codeShown(LetterHRow), QStringLiteral("42"));
    EXPECT_EQ(QApplication::focusWidget(), world.list());
    EXPECT_TRUE(world.dialog->isVisible()); // Esc does not close the dialog either
    EXPECT_EQ(world.boxes.count(), 0);
}

TEST(frmSetting, BackspaceOpensTheBoxWithTheCurrentCode) {
    SettingDialogWorld world;
    world.open();
    world.selectRow(LetterHRow);

    // This Backspace only opens the box and removes nothing. With the cursor at position 2, behind
    // "42", the next one takes off the "2", and "#" then makes "4#".
    SettingDialogWorld::press(Qt::Key_Backspace);
    QLineEdit* code = world.codeBox();
    ASSERT_TRUE(code->isVisible());
    EXPECT_EQ(code->text(), QStringLiteral("42"));
    EXPECT_EQ(code->cursorPosition(), 2);

    // Editing from there: one character off, another on.
    SettingDialogWorld::press(Qt::Key_Backspace);
    SettingDialogWorld::type(QStringLiteral("#"));
    SettingDialogWorld::press(Qt::Key_Return);
    EXPECT_EQ(world.codeShown(LetterHRow), QStringLiteral("4#"));
}

TEST(frmSetting, ClearedCodeBoxIsRefusedAndStaysOpen) {
    SettingDialogWorld world;
    world.open();
    world.selectRow(LetterHRow);

    // Three presses are needed for two characters: the first opens the box, the second leaves "4",
    // the third leaves it empty.
    SettingDialogWorld::press(Qt::Key_Backspace); // opens showing "42"
    SettingDialogWorld::press(Qt::Key_Backspace);
    SettingDialogWorld::press(Qt::Key_Backspace);
    ASSERT_TRUE(world.codeBox()->text().isEmpty());
    SettingDialogWorld::press(Qt::Key_Return);
    SettingDialogWorld::settle();

    EXPECT_TRUE(
        world.boxes.showedOne(QStringLiteral("Key Code cannot be blank."), Icon::Information));
    // After the refusal the box keeps the focus and the row keeps its old code, so the user can
    // type a new one at once or leave with Esc.
    EXPECT_TRUE(world.codeBox()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), world.codeBox());
    EXPECT_EQ(world.codeShown(LetterHRow), QStringLiteral("42"));

    // A code typed then is taken.
    SettingDialogWorld::type(QStringLiteral("9"));
    SettingDialogWorld::press(Qt::Key_Return);
    SettingDialogWorld::settle();
    EXPECT_FALSE(world.codeBox()->isVisible());
    EXPECT_EQ(world.codeShown(LetterHRow), QStringLiteral("9"));
    // Still the one message from the refusal: the "9" was taken without another.
    EXPECT_EQ(world.boxes.count(), 1);
}

// Real modal boxes: each is answered from the keyboard once it is up; the
// focus must come back to the box the refusal names.
class AnsweredMessageBoxes {
public:
    // A modal box holds up the call that opened it, so the test cannot answer it in its next
    // statement. The timer keeps firing in the box's own event loop, looks every 10 ms for an
    // active modal box and presses Return on it.
    AnsweredMessageBoxes() {
        m_timer.setInterval(10);
        // The lambda captures this without a context object. That holds because the timer is a
        // member: it goes with the object, and the connection goes with the timer.
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A tick with no modal box, or with one not yet on screen, does nothing; the next tick
            // tries again.
            if (box == nullptr || !box->isVisible())
                return;
            // The text is read before the key press, because Return closes the box and it may no
            // longer exist afterwards.
            texts.append(box->text());
            QTest::keyClick(box, Qt::Key_Return);
        });
        m_timer.start();
    }

    QtMessageBoxes boxes;
    // Texts of the answered boxes in the order they came up, for the test to check both wording
    // and number.
    QStringList texts;

private:
    // Declared last so that it is destroyed first: no tick can then reach texts after it is gone.
    QTimer m_timer;
};

TEST(frmSetting, RefusalsWithRealMessageBoxesGiveTheFocusBack) {
    SettingDialogWorld world;
    AnsweredMessageBoxes answered;
    world.open(&answered.boxes);
    // open() takes the boxes, so they exist before the dialog can be made their parent. With that
    // parent the messages belong to the dialog's window, and activation can return there when one
    // closes.
    answered.boxes.setParent(world.dialog.get());

    world.selectRow(LetterHRow);
    SettingDialogWorld::press(Qt::Key_Backspace);
    SettingDialogWorld::press(Qt::Key_Backspace);
    SettingDialogWorld::press(Qt::Key_Backspace);
    SettingDialogWorld::press(Qt::Key_Return);
    // Waits at most about a second (100 rounds of 10 ms) and stops as soon as an answer is
    // recorded, so that a refusal that never comes fails the check below instead of hanging the
    // test.
    for (int i = 0; i < 100 && answered.texts.isEmpty(); ++i)
        QTest::qWait(10);
    SettingDialogWorld::settle();
    EXPECT_EQ(answered.texts, QStringList{QStringLiteral("Key Code cannot be blank.")});
    EXPECT_TRUE(world.codeBox()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), world.codeBox());
    SettingDialogWorld::type(QStringLiteral("8"));
    SettingDialogWorld::press(Qt::Key_Return);
    EXPECT_EQ(world.codeShown(LetterHRow), QStringLiteral("8"));

    world.box("txtCOMPort")->clear();
    // The focus is parked on a third control, so finding it on txtCOMPort at the end proves that
    // the refusal moved it there.
    world.box("txtMessage")->setFocus();
    QTest::mouseClick(world.child<QPushButton>("cmdOK"), Qt::LeftButton);
    EXPECT_EQ(answered.texts.size(), 2);
    EXPECT_EQ(answered.texts.value(1), QStringLiteral("Modem COM Port cannot be blank."));
    EXPECT_TRUE(world.dialog->isVisible());
    // Closing a modal box gives activation back to the dialog a little later. Until the window is
    // active again focusWidget() may be null, so the wait must come before the focus check.
    EXPECT_TRUE(QTest::qWaitForWindowActive(world.dialog.get()));
    EXPECT_EQ(QApplication::focusWidget(), world.box("txtCOMPort"));
}

// Clicking OK while the code box is empty brings the refusal, not the save.
TEST(frmSetting, ClickAwayFromAnEmptyCodeBoxIsRefusedFirst) {
    SettingDialogWorld world;
    world.open();
    world.selectRow(LetterHRow);
    SettingDialogWorld::press(Qt::Key_Backspace);
    SettingDialogWorld::press(Qt::Key_Backspace);
    SettingDialogWorld::press(Qt::Key_Backspace);
    // Taken before the click and compared afterwards byte by byte, so that even a save that
    // changes only one code would be noticed.
    const QByteArray keyMapBefore = world.keyMapFile();

    QTest::mouseClick(world.child<QPushButton>("cmdOK"), Qt::LeftButton);
    SettingDialogWorld::settle();

    EXPECT_TRUE(
        world.boxes.showedOne(QStringLiteral("Key Code cannot be blank."), Icon::Information));
    EXPECT_TRUE(world.dialog->isVisible());
    // A QDialog's result is Rejected from the start, so this says only that OK did not accept; the
    // line above shows that the dialog is still open.
    EXPECT_EQ(world.dialog->result(), QDialog::Rejected);
    EXPECT_EQ(QApplication::focusWidget(), world.codeBox());
    EXPECT_EQ(world.keyMapFile(), keyMapBefore);
}

TEST(frmSetting, ClickOnAnotherControlCommitsTheCodeBeingTyped) {
    SettingDialogWorld world;
    world.open();
    world.selectRow(LetterHRow);
    SettingDialogWorld::type(QStringLiteral("7"));

    // Losing the focus commits a filled code box just as Enter does. Compare the empty box in the
    // test above, which is refused when the focus leaves it.
    QTest::mouseClick(world.box("txtPageSequence"), Qt::LeftButton);

    EXPECT_FALSE(world.codeBox()->isVisible());
    EXPECT_EQ(world.codeShown(LetterHRow), QStringLiteral("7"));
}

TEST(frmSetting, CodeKeyWithNoSelectedRowDoesNothing) {
    SettingDialogWorld world;
    world.open();
    // The list has a selected row when it opens, so the selection has to be cleared to reach this
    // state. The focus stays on the list, and the keys below still arrive there.
    world.list()->clearSelection();
    ASSERT_TRUE(world.list()->selectedItems().isEmpty());
    // Copied before the keys are pressed. This list counts from 0 and codeShown() from 1, hence
    // the i - 1 in the comparison below.
    const QList<KeyMapEntry> before = world.keyMapRows();

    for (Qt::Key key : {Qt::Key_5, Qt::Key_Backspace, Qt::Key_NumberSign, Qt::Key_Asterisk})
        SettingDialogWorld::press(key);
    SettingDialogWorld::settle();

    EXPECT_FALSE(world.codeBox()->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), world.list());
    EXPECT_EQ(world.boxes.count(), 0);
    for (int i = 1; i <= 45; ++i)
        EXPECT_EQ(world.codeShown(i), before.at(i - 1).Code) << i;
}

// Every other key typed in the list is swallowed: no type-ahead search, no
// closing by Enter or Esc; arrows still move the selection.
TEST(frmSetting, OtherKeysInTheListAreSwallowed) {
    SettingDialogWorld world;
    world.open();
    world.selectRow(1);

    // The key map has a row for "h", so a type-ahead search would carry the current row away from
    // row 1. Return and Esc follow because a QDialog would normally press its default button on
    // the one and close on the other.
    SettingDialogWorld::type(QStringLiteral("hz "));
    SettingDialogWorld::press(Qt::Key_Return);
    SettingDialogWorld::press(Qt::Key_Escape);
    SettingDialogWorld::settle();
    EXPECT_EQ(world.list()->currentItem(), world.list()->topLevelItem(0));
    EXPECT_FALSE(world.codeBox()->isVisible());
    EXPECT_TRUE(world.dialog->isVisible());

    // Arrow keys must still get through to the list, as they are the only way to change rows
    // without the mouse.
    SettingDialogWorld::press(Qt::Key_Down);
    EXPECT_EQ(world.list()->selectedItems(),
              QList<QTreeWidgetItem*>{world.list()->topLevelItem(1)});
}

// The whole key map can be edited without the mouse: Tab to the list, an
// arrow to the row, the code, Enter.
TEST(frmSetting, CodeEditorIsReachedFromTheKeyboardAlone) {
    SettingDialogWorld world;
    world.open();
    world.box("txtMessage")->setFocus();

    // Five steps back from txtMessage: cmdPageHelp, cmdDefault, txtPageSequence, txtCOMPort,
    // lsvKeyMap. A control added to the tab order between them changes this count.
    for (int i = 0; i < 5; ++i) // txtMessage, back over the buttons and boxes, to the list
        SettingDialogWorld::press(Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), world.list());
    // Home gives a known start at row 1, whatever was selected before. Two steps down reach row 3,
    // which is topLevelItem(2).
    SettingDialogWorld::press(Qt::Key_Home);
    SettingDialogWorld::press(Qt::Key_Down);
    SettingDialogWorld::press(Qt::Key_Down); // row 3, "a"
    SettingDialogWorld::type(QStringLiteral("*9"));
    SettingDialogWorld::press(Qt::Key_Return);

    EXPECT_EQ(world.codeShown(3), QStringLiteral("*9"));
    EXPECT_EQ(world.list()->topLevelItem(2)->text(0), QStringLiteral("a"));
}

TEST(frmSetting, TabOrderFollowsTheForm) {
    SettingDialogWorld world;
    world.open();
    // Starting from the list, twelve Tabs go once round the form and end on the list again, so the
    // chain is closed. The code box is not a stop in it. One control out of place shows up at its
    // own position and at those after it.
    const char* order[] = {"txtCOMPort", "txtPageSequence", "cmdDefault",    "cmdPageHelp",
                           "txtMessage", "chkAutoLaunch",   "chkNoMessages", "cmdTest",
                           "cmdOK",      "cmdCancel",       "cmdHelp",       "lsvKeyMap"};
    ASSERT_EQ(QApplication::focusWidget(), world.list());
    for (const char* name : order) {
        SettingDialogWorld::press(Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(name));
    }
}

TEST(frmSetting, ComPortBoxTakesOneDigitFromOneToNine) {
    SettingDialogWorld world;
    world.open();
    QLineEdit* port = world.box("txtCOMPort");
    port->clear();
    port->setFocus();

    // None of these three is taken: zero is outside 1 to 9, and the other two are no digits. The
    // box was cleared first, so anything that slips through would show.
    SettingDialogWorld::type(QStringLiteral("0a-"));
    EXPECT_EQ(port->text(), QString());
    SettingDialogWorld::type(QStringLiteral("3"));
    EXPECT_EQ(port->text(), QStringLiteral("3"));
    // With one digit in the box and nothing selected, a further digit does not push out the first;
    // the user has to delete it or select it.
    SettingDialogWorld::type(QStringLiteral("5")); // a second digit is refused
    EXPECT_EQ(port->text(), QStringLiteral("3"));
    SettingDialogWorld::press(Qt::Key_Backspace);
    EXPECT_EQ(port->text(), QString());
    SettingDialogWorld::type(QStringLiteral("9"));
    EXPECT_EQ(port->text(), QStringLiteral("9"));

    // Entering the box selects its text, so a typed digit replaces it.
    world.list()->setFocus();
    // txtCOMPort follows the list in the tab order, so one Tab enters it the way a user would.
    SettingDialogWorld::press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), port);
    EXPECT_EQ(port->selectedText(), QStringLiteral("9"));
    SettingDialogWorld::type(QStringLiteral("2"));
    EXPECT_EQ(port->text(), QStringLiteral("2"));
}

TEST(frmSetting, TestMessageBoxTakesPagerTextInUpperCase) {
    SettingDialogWorld world;
    world.open();
    QLineEdit* message = world.box("txtMessage");

    message->setFocus();
    message->selectAll();
    // The comma and the exclamation mark are dropped, letters turn to capitals, and the blank,
    // digits and other signs stay. The old text is selected first, so the first key replaces it.
    SettingDialogWorld::type(QStringLiteral("a,b!c $%&-.?9"));
    EXPECT_EQ(message->text(), QStringLiteral("ABC $%&-.?9"));

    // Leading and trailing blanks go when the box is left.
    message->setText(QStringLiteral("  HI 5  "));
    SettingDialogWorld::press(Qt::Key_Tab);
    EXPECT_EQ(message->text(), QStringLiteral("HI 5"));

    // Entering it again selects the whole text.
    message->setFocus(Qt::MouseFocusReason);
    EXPECT_EQ(message->selectedText(), QStringLiteral("HI 5"));
}

TEST(frmSetting, PagingSequenceBoxTakesAnythingUpTo255Characters) {
    SettingDialogWorld world;
    world.open();
    QLineEdit* sequence = world.box("txtPageSequence");
    sequence->clear();
    sequence->setFocus();
    // Typing is not checked for sense: a lower-case "<m>" goes in here, though OK and Test refuse
    // it later.
    SettingDialogWorld::type(QStringLiteral("atdt<m>,!"));
    EXPECT_EQ(sequence->text(), QStringLiteral("atdt<m>,!"));

    // 254 characters leave room for exactly one. The "2" becomes the 255th and the "3" is refused,
    // so the text must end in "2".
    sequence->setText(QString(254, u'1'));
    sequence->end(false);
    SettingDialogWorld::type(QStringLiteral("23"));
    EXPECT_EQ(sequence->text().size(), 255);
    EXPECT_TRUE(sequence->text().endsWith(u'2'));
}

// The checks of OK and Test, in their order: the first failing one shows
// its box, takes the focus to its box, and nothing is saved or sent.
TEST(frmSetting, ValidationRefusesInItsOrder) {
    // The port is checked before the sequence: with both empty only the port's message appears.
    // The marker must be exactly "<M>", so neither "<m>" nor "< M>" will do, and a tab makes the
    // sequence invalid even when the marker is right.
    const struct {
        const char* port;
        const char* sequence;
        const char* message;
        Icon icon;
        const char* focus;
    } cases[] = {
        {"", "ATDT<M>", "Modem COM Port cannot be blank.", Icon::Information, "txtCOMPort"},
        {"", "", "Modem COM Port cannot be blank.", Icon::Information, "txtCOMPort"},
        {"3", "", "Paging Sequence cannot be blank.", Icon::Information, "txtPageSequence"},
        {"3", "ATDT<m>", "Invalid Paging Sequence. Please enter again.", Icon::Exclamation,
         "txtPageSequence"},
        {"3", "ATDT< M>", "Invalid Paging Sequence. Please enter again.", Icon::Exclamation,
         "txtPageSequence"},
        // A pasted control character would reach the modem inside its command.
        {"3", "ATDT\t<M>", "Invalid Paging Sequence. Please enter again.", Icon::Exclamation,
         "txtPageSequence"},
    };
    // Both buttons go through all six cases, twelve runs in all, because Test must refuse just
    // what OK refuses, with the same message and focus.
    for (const char* button : {"cmdOK", "cmdTest"}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(button) + " " + c.port + " " + c.sequence);
            SettingDialogWorld world;
            world.open();
            world.box("txtCOMPort")->setText(QString::fromLatin1(c.port));
            world.box("txtPageSequence")->setText(QString::fromLatin1(c.sequence));
            // Neither of the boxes a refusal can name, so the focus check below cannot pass by
            // accident.
            world.box("txtMessage")->setFocus();
            const QByteArray keyMapBefore = world.keyMapFile();

            QTest::mouseClick(world.child<QPushButton>(button), Qt::LeftButton);

            EXPECT_TRUE(world.boxes.showedOne(QString::fromLatin1(c.message), c.icon));
            ASSERT_NE(QApplication::focusWidget(), nullptr);
            EXPECT_EQ(QApplication::focusWidget()->objectName(), QLatin1String(c.focus));
            EXPECT_TRUE(world.dialog->isVisible());
            // The stored port is "4" and no case enters that digit, so a save that took place
            // despite the refusal would change it. The shared settings are checked as well, since
            // other parts could act on them without any save.
            EXPECT_EQ(world.registryValue(QStringLiteral("COMPort")), QStringLiteral("4"));
            EXPECT_EQ(world.registryValue(QStringLiteral("PageSequence")),
                      SettingDialogWorld::DefaultSequence);
            EXPECT_EQ(world.keyMapFile(), keyMapBefore);
            EXPECT_EQ(world.settings.ComPort, QStringLiteral("4"));
            // This matters for cmdTest above all: a refused test page must not send even the start
            // of a command.
            EXPECT_TRUE(world.modem.receivedBytes().isEmpty());
        }
    }
}

// A blank is content: the emptiness checks look at the raw text.
TEST(frmSetting, BlanksPassTheEmptinessChecks) {
    SettingDialogWorld world;
    world.open();
    // Typing could not put a blank here, as the box takes only digits from 1 to 9; setText() gets
    // round that key filter. The port is then stored as it stands, untrimmed.
    world.box("txtCOMPort")->setText(QStringLiteral(" "));
    world.box("txtPageSequence")->setText(QStringLiteral(" <M>"));

    QTest::mouseClick(world.child<QPushButton>("cmdOK"), Qt::LeftButton);

    EXPECT_EQ(world.boxes.count(), 0);
    EXPECT_EQ(world.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(world.registryValue(QStringLiteral("COMPort")), QStringLiteral(" "));
}

TEST(frmSetting, OkSavesWhatTheDialogShowsAndCloses) {
    SettingDialogWorld world;
    world.open();
    world.selectRow(LetterHRow);
    SettingDialogWorld::type(QStringLiteral("99"));
    SettingDialogWorld::press(Qt::Key_Return);
    // The code edit above, both boxes and both check marks change before a single OK, so one click
    // has to carry all five changes to their different stores.
    world.box("txtCOMPort")->setText(QStringLiteral("7"));
    world.box("txtPageSequence")->setText(QStringLiteral("ATDT555,<M>#"));
    world.child<QCheckBox>("chkNoMessages")->setChecked(true);
    world.child<QCheckBox>("chkAutoLaunch")->setChecked(true);

    QTest::mouseClick(world.child<QPushButton>("cmdOK"), Qt::LeftButton);

    EXPECT_EQ(world.boxes.count(), 0);
    EXPECT_FALSE(world.dialog->isVisible());
    EXPECT_EQ(world.dialog->result(), QDialog::Accepted);
    EXPECT_EQ(world.registryValue(QStringLiteral("COMPort")), QStringLiteral("7"));
    EXPECT_EQ(world.registryValue(QStringLiteral("PageSequence")), QStringLiteral("ATDT555,<M>#"));
    EXPECT_EQ(world.registryValue(QStringLiteral("NoMessages")), QStringLiteral("1"));
    // The stored values alone are not enough: the shared settings have to change too, since they
    // are what the running program reads.
    EXPECT_EQ(world.settings.ComPort, QStringLiteral("7"));
    EXPECT_EQ(world.settings.PagingSequence, QStringLiteral("ATDT555,<M>#"));
    EXPECT_EQ(world.settings.NoMessages, QStringLiteral("1"));
    EXPECT_EQ(world.settings.AutoLaunchOn, 1);
    // Launching with the desktop is kept as a file in the autostart folder, so the file's presence
    // is the evidence that the check mark took effect.
    EXPECT_TRUE(QFileInfo::exists(world.folders.autostartFolder() +
                                  QStringLiteral("/tamsel-quorvane.desktop")));

    // The expected map is the one first stored with only row 10 changed, at index 9. Comparing the
    // whole file, built by joining the encoded rows in order, also catches a row that was lost,
    // moved or altered by the save.
    QList<KeyMapEntry> expected(world.stored.KeyMap.begin(), world.stored.KeyMap.end());
    expected[LetterHRow - 1].Code = QStringLiteral("99");
    QByteArray bytes;
    for (const KeyMapEntry& row : expected)
        bytes += RecordFormat::encode(row.Character, row.Code);
    EXPECT_EQ(world.keyMapFile(), bytes);
    EXPECT_EQ(world.keyMapRows(), expected);
}

TEST(frmSetting, DefaultSequenceReplacesTheTypedOneAndCancelKeepsTheStoredOne) {
    SettingDialogWorld world;
    // The shared sequence and the stored one differ from here on, so the test can tell which of
    // them Cancel goes back to.
    world.settings.PagingSequence = QStringLiteral("ATDT999<M>"); // as a test page left it
    world.open();
    QLineEdit* sequence = world.box("txtPageSequence");
    sequence->setText(QStringLiteral("ATDT42,,<M>"));

    QTest::mouseClick(world.child<QPushButton>("cmdDefault"), Qt::LeftButton);
    EXPECT_EQ(sequence->text(), SettingDialogWorld::DefaultSequence);
    EXPECT_TRUE(world.boxes.showedOne(QStringLiteral("Replace 12345678 with your own Pager "
                                                     "Number.\r\nClick the ? Button for more "
                                                     "examples."),
                                      Icon::Information));
    EXPECT_EQ(world.settings.PagingSequence, QStringLiteral("ATDT999<M>")); // nothing saved

    QTest::mouseClick(world.child<QPushButton>("cmdCancel"), Qt::LeftButton);
    EXPECT_FALSE(world.dialog->isVisible());
    EXPECT_EQ(world.dialog->result(), QDialog::Rejected);
    // Cancel does more than drop the typed text: it also puts the stored sequence back into the
    // shared settings, and "ATDT999<M>" is gone.
    EXPECT_EQ(world.settings.PagingSequence, SettingDialogWorld::DefaultSequence);
    EXPECT_EQ(world.registryValue(QStringLiteral("PageSequence")),
              SettingDialogWorld::DefaultSequence);
    // The one message came from cmdDefault; Cancel asks nothing.
    EXPECT_EQ(world.boxes.count(), 1);
}

TEST(frmSetting, HelpButtonsOpenTheirTopics) {
    SettingDialogWorld world;
    world.open();
    QTest::mouseClick(world.child<QPushButton>("cmdPageHelp"), Qt::LeftButton);
    QTest::mouseClick(world.child<QPushButton>("cmdHelp"), Qt::LeftButton);
    // The topics are compared in the order of the clicks: 7 for cmdPageHelp, then 2 for cmdHelp.
    EXPECT_EQ(world.help.calls, (QList<int>{7, 2}));
    EXPECT_TRUE(world.dialog->isVisible());
    EXPECT_EQ(world.boxes.count(), 0);
}

// Neither Enter nor Esc nor the window's close request ends the dialog;
// Enter presses only the button that has the focus.
TEST(frmSetting, OnlyOkAndCancelClose) {
    SettingDialogWorld world;
    world.open();
    for (const char* name : {"txtCOMPort", "txtPageSequence", "txtMessage", "chkAutoLaunch"}) {
        SCOPED_TRACE(name);
        world.child<QWidget>(name)->setFocus();
        // In a plain QDialog, Return in a text box presses the default button and Esc rejects the
        // dialog. Both have to be held back here, or a stray key would save or discard the user's
        // edits.
        SettingDialogWorld::press(Qt::Key_Return);
        SettingDialogWorld::press(Qt::Key_Escape);
        EXPECT_TRUE(world.dialog->isVisible());
    }
    // close() sends the same close event as the window manager would; the dialog must ignore it
    // and stay up.
    world.dialog->close();
    EXPECT_TRUE(world.dialog->isVisible());
    EXPECT_EQ(world.boxes.count(), 0);
    // Return in the boxes above must not have pressed a help button either.
    EXPECT_TRUE(world.help.calls.isEmpty());

    // With the focus on a button Return does press it, which keeps the form usable without a
    // mouse.
    world.child<QWidget>("cmdHelp")->setFocus();
    SettingDialogWorld::press(Qt::Key_Return);
    EXPECT_EQ(world.help.calls, QList<int>{2});

    world.child<QWidget>("cmdCancel")->setFocus();
    SettingDialogWorld::press(Qt::Key_Return);
    EXPECT_FALSE(world.dialog->isVisible());
}

TEST(frmSetting, BoxesAndListsAreNamedByTheirLabels) {
    SettingDialogWorld world;
    world.open();
    const struct {
        const char* control;
        const char* name;
    } cases[] = {{"lsvKeyMap", "Key Map"},
                 {"txtCOMPort", "Modem COM Port"},
                 {"txtPageSequence", "Paging Sequence"},
                 {"txtMessage", "Test Message"},
                 {"txtCode", "Code"},
                 {"chkAutoLaunch", "Launch with Window"},
                 {"chkNoMessages", "Unattended Execution"},
                 {"cmdDefault", "Default"},
                 {"cmdPageHelp", "Examples"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.control);
        // Qt keeps and frees the interface itself, so the test only borrows the pointer. It is
        // null when the widget has no accessible side, hence the assertion before its use.
        QAccessibleInterface* accessible =
            QAccessible::queryAccessibleInterface(world.child<QWidget>(c.control));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QLatin1String(c.name));
    }
    // A buddy gives its field the label's text as accessible name and makes the label's shortcut
    // key lead to that field.
    for (const char* label : {"Label1", "Label2", "Label3", "Label4"})
        EXPECT_NE(world.child<QLabel>(label)->buddy(), nullptr) << label;
}

// Assistive tools read the key map row by row, cell by cell.
TEST(frmSetting, KeyMapRowsAreReadableByAssistiveTools) {
    SettingDialogWorld world;
    world.open();
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(world.list());
    ASSERT_NE(list, nullptr);
    // An accessible object offers a table interface only if it has rows and columns to show;
    // without it a screen reader could not go from cell to cell.
    QAccessibleTableInterface* table = list->tableInterface();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->rowCount(), 45);
    EXPECT_EQ(table->columnCount(), 2);
    EXPECT_EQ(table->columnDescription(0), QStringLiteral("Character"));
    EXPECT_EQ(table->columnDescription(1), QStringLiteral("Code"));
    // cellAt() counts from 0, so LetterHRow - 1 is the row of "h", with its code "42" in the
    // second column.
    QAccessibleInterface* character = table->cellAt(LetterHRow - 1, 0);
    QAccessibleInterface* code = table->cellAt(LetterHRow - 1, 1);
    ASSERT_NE(character, nullptr);
    ASSERT_NE(code, nullptr);
    EXPECT_EQ(character->text(QAccessible::Name), QStringLiteral("h"));
    EXPECT_EQ(code->text(QAccessible::Name), QStringLiteral("42"));
}

// In the desktop's font every caption is shown whole and no control covers
// another (the code box lies over the list on purpose and is hidden here).
TEST(frmSetting, CaptionsFitAndControlsDoNotOverlap) {
    SettingDialogWorld world;
    frmSetting& dialog = world.open();
    QList<QWidget*> controls;
    // Direct children only, as the list's viewport, header and scroll bars lie inside the list and
    // would count as overlaps.
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (w->isVisible())
            controls.append(w);
    // Twelve tab stops, four labels and the picture make 17. The fixed number keeps the loops
    // below from passing because some control was hidden and so never measured.
    ASSERT_EQ(controls.size(), 17);

    for (QWidget* w : controls) {
        SCOPED_TRACE(w->objectName().toStdString());
        EXPECT_TRUE(dialog.rect().contains(w->geometry()));
        QString caption;
        if (auto* label = qobject_cast<QLabel*>(w))
            caption = label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            caption = button->text();
        // Text boxes, the list and the picture have no caption to measure; only their place inside
        // the dialog is checked.
        if (caption.isEmpty())
            continue;
        // The area inside any frame. For a check box this would count the square and its gap as
        // room for text, so that part is taken off: with a width of 150, a size hint of 120 and a
        // caption of 95, the square and gap need 25 and 125 remain.
        int room = w->contentsRect().width();
        if (qobject_cast<QCheckBox*>(w))
            room =
                w->width() - (w->sizeHint().width() - w->fontMetrics().horizontalAdvance(caption));
        EXPECT_LE(w->fontMetrics().horizontalAdvance(caption), room);
        EXPECT_LE(w->fontMetrics().height(), w->height());
    }
    // Every pair comes up twice, once each way round, and a control paired with itself is let
    // through. Controls that merely touch do not intersect.
    for (QWidget* a : controls) {
        for (QWidget* b : controls) {
            EXPECT_TRUE(a == b || !a->geometry().intersects(b->geometry()))
                << a->objectName().toStdString() << " " << b->objectName().toStdString();
        }
    }

    // Both columns and the delivered Character texts ("Numeric Mode") show whole.
    QTreeWidget* list = world.list();
    // sectionSizeHint() is the width the header needs for its own caption, so neither column may
    // be narrower.
    for (int column = 0; column < 2; ++column)
        EXPECT_GE(list->columnWidth(column), list->header()->sectionSizeHint(column));
    // Both columns together have to fit the viewport, or the Code column would be cut off at the
    // right.
    EXPECT_LE(list->header()->sectionViewportPosition(1) + list->columnWidth(1),
              list->viewport()->width());
    // An item's text keeps the style's focus-frame margin plus one pixel on each side.
    const int textMargin =
        2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1);
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
        const QString character = list->topLevelItem(row)->text(0);
        EXPECT_LE(list->fontMetrics().horizontalAdvance(character),
                  list->columnWidth(0) - textMargin)
            << character.toStdString();
    }
}

// The room a text box has for its text: inside its frame, as the style
// draws it, less the box's own margin of two pixels a side and its text margins.
int textRoom(const QLineEdit* box) {
    QStyleOptionFrame option;
    // The style works out the contents from this option alone. initFrom() fills in state, font and
    // direction; the rectangle and frame width must be set before subElementRect() is called, or
    // the frame would not be taken off.
    option.initFrom(box);
    option.rect = box->rect();
    option.lineWidth = box->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, box);
    const QRect contents = box->style()->subElementRect(QStyle::SE_LineEditContents, &option, box);
    // The 4 is two pixels on each side: contents 200 wide with no text margins leave 196 for the
    // text.
    return contents.width() - 4 - box->textMargins().left() - box->textMargins().right();
}

// As the dialog is seen: the usual paging sequence shows whole in its box,
// every label stands on its field's centre line, and the key map's rows
// show whole, at the top of the list and scrolled to its end.
TEST(frmSetting, UsualSequenceShowsWholeLabelsStandOnTheirFieldsAndRowsAreWhole) {
    SettingDialogWorld world;
    frmSetting& dialog = world.open();

    QLineEdit* sequence = world.box("txtPageSequence");
    EXPECT_EQ(sequence->text(), SettingDialogWorld::DefaultSequence);
    // The advance plus one pixel has to fit, so a box exactly as wide as its text is already too
    // narrow.
    EXPECT_GE(textRoom(sequence),
              sequence->fontMetrics().horizontalAdvance(SettingDialogWorld::DefaultSequence) + 1);
    // The buttons beside it moved along, and everything stays inside the form.
    EXPECT_GT(world.child<QPushButton>("cmdDefault")->x(), sequence->geometry().right());
    for (QWidget* w : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (w->isVisible()) {
            EXPECT_TRUE(dialog.rect().contains(w->geometry())) << w->objectName().toStdString();
        }
    }

    for (const char* name : {"Label1", "Label2", "Label4"}) {
        const QLabel* label = world.child<QLabel>(name);
        const QWidget* field = label->buddy();
        ASSERT_NE(field, nullptr);
        // center() works in whole pixels, and a label and a field of odd and even height cannot
        // share an exact centre, so one pixel of difference is allowed.
        EXPECT_LE(std::abs(label->geometry().center().y() - field->geometry().center().y()), 1)
            << name;
    }

    QTreeWidget* list = world.list();
    const QRect viewport = list->viewport()->rect();
    for (const bool atEnd : {false, true}) {
        SCOPED_TRACE(atEnd ? "scrolled to the end" : "at the top");
        if (atEnd)
            list->scrollToBottom();
        // Lets the scroll and any pending layout take effect before the rows are measured.
        QApplication::processEvents();
        int whole = 0;
        for (int row = 0; row < list->topLevelItemCount(); ++row) {
            const QRect shown = list->visualItemRect(list->topLevelItem(row));
            // Rows out of sight are passed over. One that shows at all must show whole, so a list
            // height that is not a full number of rows fails here.
            if (!shown.intersects(viewport))
                continue;
            EXPECT_TRUE(viewport.contains(shown)) << "row " << row + 1 << " is cut";
            ++whole;
        }
        // Without a minimum the loop would also pass when no row was in view.
        EXPECT_GE(whole, 4);
        if (atEnd) {
            // Scrolling to the end has to bring the last row fully into sight, not just its upper
            // part.
            EXPECT_TRUE(viewport.contains(
                list->visualItemRect(list->topLevelItem(list->topLevelItemCount() - 1))));
        }
    }

    // For a look at the dialog: TQ_SCREENSHOT_DIR=<folder> keeps a picture of it.
    const QString folder = qEnvironmentVariable("TQ_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        // The loop above left the list at its end; the picture is to show the dialog as it opens.
        list->scrollToTop();
        QDir().mkpath(folder);
        // save() returns false when the file cannot be written, so a folder that cannot be used
        // fails the test instead of silently giving no picture.
        EXPECT_TRUE(dialog.grab().save(folder + QStringLiteral("/frmSetting.png")));
    }
}

// The pager's picture is drawn for its place at the screen's pixel ratio,
// in sight beside the other controls, and is a drawing, not a blank.
TEST(frmSetting, PictureShowsADrawing) {
    SettingDialogWorld world;
    frmSetting& dialog = world.open();
    auto* picture = world.child<QLabel>("Picture1");
    EXPECT_TRUE(picture->isVisible());
    EXPECT_TRUE(dialog.rect().contains(picture->geometry()));
    for (QWidget* other : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // The picture is skipped as it would intersect itself, and so are hidden controls such as
        // the closed code box.
        if (other != picture && other->isVisible()) {
            EXPECT_FALSE(other->geometry().intersects(picture->geometry()))
                << other->objectName().toStdString();
        }
    }
    const QPixmap pixmap = picture->pixmap();
    // Size in pixels divided by the pixel ratio must equal the label's size: a label of 60 by 80
    // at ratio 2 needs a pixmap of 120 by 160. A pixmap made for ratio 1 would be stretched or too
    // small there.
    EXPECT_EQ(pixmap.deviceIndependentSize().toSize(), picture->size());
    EXPECT_EQ(pixmap.devicePixelRatio(), dialog.devicePixelRatioF());
    const QImage image = pixmap.toImage();
    ASSERT_FALSE(image.isNull());
    // Collects each distinct pixel value once. A blank or evenly filled picture ends with a single
    // entry, while a drawing has at least two.
    QSet<QRgb> colours;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            colours.insert(image.pixel(x, y));
    EXPECT_GT(colours.size(), 1) << "one flat colour";
}

} // namespace
