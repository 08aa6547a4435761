/*
 * Drives the new-item and edit-item dialogs with real key events and clicks, then checks what a
 * chosen set of recipients does to the message text, the day file and the list row. A small
 * recipient book is parsed from JSON and handed to a dialog through its inputs; the fixture owns
 * the dialog, and the tests tick names in its picker, type a message and press OK. Results are
 * read back from Monday's once file, as raw bytes or as parsed items, and from the shared day
 * list. For an edit, the file and the list have to hold the same item before the dialog opens, so
 * tests fill both.
 */
#include "editors/RecipientPicker.h"
#include "editors/frmItem.h"
#include "editors/frmNewItem.h"
#include "tests/editors/ItemEditorFixture.h"

#include <QFile>
#include <QGroupBox>

namespace {

// A book of a text recipient (SMS), a tone recipient, a WCTP recipient and
// a group of the two text ones, as the settings folder would hold it.
RecipientBook sampleBook() {
    QString problem;
    const auto book = RecipientBook::fromJson(R"({
        "recipients": [
            {"name": "DANA", "channel": "sms", "address": "+15550100"},
            {"name": "TONY", "channel": "tone", "address": "ATDT555,,<M>#"},
            {"name": "ANN", "channel": "wctp", "address": "ann-pager"}
        ],
        "groups": [{"name": "NIGHT SHIFT", "members": ["DANA", "ANN"]}]
    })",
                                              &problem);
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // If parsing fails, the reason is printed and the test goes on with an empty book.
    EXPECT_TRUE(book.has_value()) << problem.toStdString();
    return book.value_or(RecipientBook{});
}

// The item dialogs of a user with recipients: the "To" choice, the message
// box's alphabet following it, and the names reaching the record's third
// field and the row.
class ItemRecipientsTest : public ItemEditorFixture {
protected:
    ItemEditorInputs inputs(RecipientBook book = sampleBook()) {
        ItemEditorInputs made = inputsFor(monday);
        made.Recipients = std::move(book);
        return made;
    }
    // The reference lasts until newItem is reset or openNew is called again, which replaces the
    // dialog.
    frmNewItem& openNew(RecipientBook book = sampleBook()) {
        newItem = std::make_unique<frmNewItem>(&owner, inputs(std::move(book)));
        showAndActivate(*newItem);
        return *newItem;
    }
    // Here selected counts from 1: passing 2 with two rows edits the one that rows()[1] returns.
    // The file is not touched, so a test writes the matching records itself beforehand.
    frmItem& openEdit(const QList<RowList::Row>& content, int selected,
                      RecipientBook book = sampleBook()) {
        dayList.assign(content);
        dayList.setSelected(selected);
        editItem = std::make_unique<frmItem>(&owner, inputs(std::move(book)));
        showAndActivate(*editItem);
        return *editItem;
    }
    // Null when the dialog was opened with an empty book, since it then has no such control.
    static RecipientPicker* picker(QDialog& dialog) {
        return dialog.findChild<RecipientPicker*>(QStringLiteral("lsvTo"));
    }
    // Ticks names with the keyboard: the focus into the choice, then the
    // arrow keys and the space bar, as the user would.
    static void tick(QDialog& dialog, const QStringList& names) {
        RecipientPicker* to = picker(dialog);
        ASSERT_NE(to, nullptr);
        // The focus moves even when names is empty, so a test can press Return from the picker
        // with nothing ticked.
        to->setFocus(Qt::TabFocusReason);
        for (const QString& name : names) {
            int row = 0;
            // Entries read as the name followed by a bracketed part, so the match includes " (".
            // Without it, a name that merely begins another one could tick the wrong entry.
            while (row < to->count() &&
                   !to->item(row)->text().startsWith(name + QStringLiteral(" (")))
                ++row;
            // Stops at a name the list lacks, before the space bar could toggle some other row.
            // The ASSERT leaves only this helper, not the calling test.
            ASSERT_LT(row, to->count()) << name.toStdString();
            to->setCurrentRow(row);
            // Space toggles the current row, so a name that is already ticked would be cleared.
            QTest::keyClick(to, Qt::Key_Space);
        }
        settle();
    }
    // Uses readItem rather than the fixture's read, because the recipients field is needed. It is
    // an optional, which tells a record of two fields from one of three.
    QList<RecordReader::Item> items(const QString& fileName) const {
        QList<RecordReader::Item> result;
        RecordReader reader(store.path(fileName));
        while (auto item = reader.readItem())
            result.append(*item);
        return result;
    }
    // A file that cannot be opened gives an empty array, the same as an empty file.
    QByteArray bytes(const QString& fileName) const {
        QFile file(store.path(fileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Same date as inputs() passes, so this is the file the dialogs under test write to.
    QString onceFile() const { return DayFileSet::forDate(monday).forKind(ScheduleKind::Once); }

    // Declared before the dialogs so that it is destroyed after them. Otherwise the parent would
    // delete its child dialogs first and the unique_ptrs would delete them again.
    QWidget owner;
    std::unique_ptr<frmNewItem> newItem;
    std::unique_ptr<frmItem> editItem;
};

} // namespace

TEST_F(ItemRecipientsTest, WithoutRecipientsTheDialogsAreAsTheyWere) {
    frmNewItem& dialog = openNew(RecipientBook{});
    EXPECT_EQ(picker(dialog), nullptr);
    EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("lblTo")), nullptr);
    // The frame and the boxes stay where the form has them (600 and 1080 twips).
    EXPECT_EQ(box(dialog, "txtMessage")->y(), 40);
    // Both positions follow from 15 twips to the pixel: 600 / 15 = 40 and 1080 / 15 = 72. A "To"
    // row inserted above would push them down.
    EXPECT_EQ(dialog.findChild<QGroupBox*>()->y(), 72);
    type("8:30");
    press(Qt::Key_Return);
    EXPECT_EQ(focusedName(), QStringLiteral("txtMessage"));
    type("call home, now!");
    EXPECT_EQ(box(dialog, "txtMessage")->text(), QStringLiteral("CALL HOME NOW"));
    click(button(dialog, "cmdOK"));
    EXPECT_EQ(bytes(onceFile()), QByteArray("\"08:30\",\"CALL HOME NOW\"\r\n"));
}

TEST_F(ItemRecipientsTest, TheMessageKeepsSmallLettersOnlyWhenEveryChosenRecipientTakesText) {
    // In each case, field is the expected third field of the record; nullptr means the record has
    // just two.
    const struct {
        QStringList chosen;
        const char* typed;
        const char* shown;
        const char* field;
    } cases[] = {
        {{}, "Call home, 5!", "CALL HOME 5", nullptr},
        {{"DANA"}, "Call home, 5!", "Call home, 5!", "DANA"},
        {{"NIGHT SHIFT"}, "Call home, 5!", "Call home, 5!", "NIGHT SHIFT"},
        // A tone recipient among them: the message alphabet for all.
        {{"DANA", "TONY"}, "Call home, 5!", "CALL HOME 5", "DANA;TONY"},
        // SMS carries no "[" (outside the GSM default alphabet), WCTP does.
        {{"DANA"}, "a[b", "ab", "DANA"},
        {{"ANN"}, "a[b", "a[b", "ANN"},
        // No channel gets a double quote: it would end the record's field.
        {{"ANN"}, "say \"hi\"", "say hi", "ANN"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed + (QStringLiteral(" to ") + c.chosen.join(u';')).toStdString());
        // Each case starts with no file and an empty list, so the size checks below can demand
        // exactly one item and one row.
        QFile::remove(store.path(onceFile()));
        dayList.clear();
        frmNewItem& dialog = openNew();
        type("7:15");
        press(Qt::Key_Return);
        EXPECT_EQ(focusedName(), QStringLiteral("lsvTo"));
        EXPECT_EQ(accessibleName(picker(dialog)), QStringLiteral("To"));
        tick(dialog, c.chosen);
        press(Qt::Key_Return);
        EXPECT_EQ(focusedName(), QStringLiteral("txtMessage"));
        type(c.typed);
        EXPECT_EQ(box(dialog, "txtMessage")->text(), QString::fromLatin1(c.shown));
        click(button(dialog, "cmdOK"));
        EXPECT_TRUE(boxes.shown().isEmpty());
        const QList<RecordReader::Item> written = items(onceFile());
        ASSERT_EQ(written.size(), 1);
        EXPECT_EQ(written[0].message, QString::fromLatin1(c.shown));
        // The record tells a missing field (nullopt) from a present one, while the row shows a
        // missing one as an empty string.
        EXPECT_EQ(written[0].recipients,
                  c.field ? std::optional<QString>(QString::fromLatin1(c.field)) : std::nullopt);
        ASSERT_EQ(rows().size(), 1);
        EXPECT_EQ(rows()[0].recipients, QString::fromLatin1(c.field ? c.field : ""));
        // Destroys this dialog before the next case opens its own; openNew alone would build the
        // new one while the old one still exists.
        newItem.reset();
    }
}

TEST_F(ItemRecipientsTest, NamesGoInTheOrderTheyWereTicked) {
    frmNewItem& dialog = openNew();
    type("9:00");
    // The book lists TONY ahead of the group, so the expected "NIGHT SHIFT;TONY" can only come
    // from the ticking order.
    tick(dialog, {"NIGHT SHIFT", "TONY"});
    box(dialog, "txtMessage")->setText(QStringLiteral("HAND OVER"));
    click(button(dialog, "cmdOK"));
    EXPECT_EQ(bytes(onceFile()), QByteArray("\"09:00\",\"HAND OVER\",\"NIGHT SHIFT;TONY\"\r\n"));
}

TEST_F(ItemRecipientsTest, LeavingTextForTonesPutsTheMessageThroughTheAlphabet) {
    frmNewItem& dialog = openNew();
    type("9:00");
    tick(dialog, {"DANA"});
    box(dialog, "txtMessage")->setFocus();
    type("back at 5, ok?");
    EXPECT_EQ(box(dialog, "txtMessage")->text(), QStringLiteral("back at 5, ok?"));
    // Clearing the last name leaves nobody chosen, and the text already typed is converted at
    // once: capitals, the comma dropped, the question mark kept.
    picker(dialog)->setChosen(QStringLiteral("DANA"), false);
    EXPECT_EQ(box(dialog, "txtMessage")->text(), QStringLiteral("BACK AT 5 OK?"));
    // And typing goes on in capitals.
    box(dialog, "txtMessage")->setFocus();
    // Puts the cursor at the end with nothing selected, so the next key appends instead of
    // replacing a selection.
    box(dialog, "txtMessage")->end(false);
    type("x");
    EXPECT_EQ(box(dialog, "txtMessage")->text(), QStringLiteral("BACK AT 5 OK?X"));
}

TEST_F(ItemRecipientsTest, OkNamesACharacterTheChosenChannelsCannotCarryAndWritesNothing) {
    frmNewItem& dialog = openNew();
    type("9:00");
    tick(dialog, {"DANA"});
    // Pasted text passes no typing filter.
    box(dialog, "txtMessage")->setText(QStringLiteral("caf\u00e9 {1}"));
    click(button(dialog, "cmdOK"));
    // ASSERT, since the lines below index the first box.
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].icon, MessageBoxes::Icon::Exclamation);
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("\"\u00e9\"")))
        << boxes.shown()[0].text.toStdString();
    EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("sms")));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(focusedName(), QStringLiteral("txtMessage"));
    EXPECT_FALSE(QFile::exists(store.path(onceFile())));
    EXPECT_TRUE(rows().isEmpty());
}

TEST_F(ItemRecipientsTest, EditKeepsTheItemsRecipientsAndChangesOnlyItsOwnRecord) {
    // The same time and message twice: once to the default recipient, once to DANA.
    store.AppendItem(onceFile(), QStringLiteral("08:00"), QStringLiteral("CHECK"));
    store.AppendItem(onceFile(), QStringLiteral("08:00"), QStringLiteral("CHECK"),
                     QStringLiteral("DANA"));
    // Both rows share time and message, so only the recipients tell them apart. Selecting the
    // second must leave the first record's bytes as they are.
    frmItem& dialog =
        openEdit({row(0, "08:00", "CHECK"), {0, "08:00", "CHECK", QStringLiteral("DANA")}}, 2);
    ASSERT_NE(picker(dialog), nullptr);
    EXPECT_EQ(picker(dialog)->names(), QStringList{QStringLiteral("DANA")});
    box(dialog, "txtMessage")->setFocus();
    box(dialog, "txtMessage")->end(false);
    type(" now, please");
    EXPECT_EQ(box(dialog, "txtMessage")->text(), QStringLiteral("CHECK now, please"));
    click(button(dialog, "cmdOK"));
    EXPECT_TRUE(boxes.shown().isEmpty());
    EXPECT_EQ(bytes(onceFile()), QByteArray("\"08:00\",\"CHECK\"\r\n"
                                            "\"08:00\",\"CHECK now, please\",\"DANA\"\r\n"));
    EXPECT_EQ(rows()[1].recipients, QStringLiteral("DANA"));
}

TEST_F(ItemRecipientsTest, EditChangesWhomTheItemPages) {
    store.AppendItem(onceFile(), QStringLiteral("08:00"), QStringLiteral("CHECK"),
                     QStringLiteral("DANA"));
    frmItem& dialog = openEdit({{0, "08:00", "CHECK", QStringLiteral("DANA")}}, 1);
    picker(dialog)->setChosen(QStringLiteral("DANA"), false);
    picker(dialog)->setChosen(QStringLiteral("TONY"), true);
    click(button(dialog, "cmdOK"));
    EXPECT_EQ(bytes(onceFile()), QByteArray("\"08:00\",\"CHECK\",\"TONY\"\r\n"));
    EXPECT_EQ(rows()[0].recipients, QStringLiteral("TONY"));
    // And back to the default recipient: the record of two fields again.
    editItem.reset();
    // Opens on the rows the first edit left behind, so the list and the file must already agree on
    // TONY.
    frmItem& again = openEdit(rows(), 1);
    picker(again)->setChosen(QStringLiteral("TONY"), false);
    click(button(again, "cmdOK"));
    EXPECT_EQ(bytes(onceFile()), QByteArray("\"08:00\",\"CHECK\"\r\n"));
    EXPECT_EQ(rows()[0].recipients, QString());
}

TEST_F(ItemRecipientsTest, ANameTheBookNoLongerHoldsIsShownAndKept) {
    store.AppendItem(onceFile(), QStringLiteral("08:00"), QStringLiteral("CHECK"),
                     QStringLiteral("GONE;DANA"));
    frmItem& dialog = openEdit({{0, "08:00", "CHECK", QStringLiteral("GONE;DANA")}}, 1);
    RecipientPicker* to = picker(dialog);
    ASSERT_NE(to, nullptr);
    const QList<QListWidgetItem*> gone =
        to->findItems(QStringLiteral("GONE (unknown)"), Qt::MatchExactly);
    ASSERT_EQ(gone.size(), 1);
    EXPECT_EQ(gone[0]->checkState(), Qt::Checked);
    // A name that pages nobody is no text recipient: capitals as for tones.
    box(dialog, "txtMessage")->setFocus();
    // No end() call here: the typed letter replaces the whole of "CHECK", which is why the result
    // is "X" and not "CHECKX".
    type("x");
    EXPECT_EQ(box(dialog, "txtMessage")->text(), QStringLiteral("X"));
    click(button(dialog, "cmdOK"));
    // The unknown name is written back in its old place, ahead of DANA, although only the message
    // was changed.
    EXPECT_EQ(bytes(onceFile()), QByteArray("\"08:00\",\"X\",\"GONE;DANA\"\r\n"));
}

TEST_F(ItemRecipientsTest, WithoutRecipientsEditKeepsAHandMadeThirdFieldByteForByte) {
    // Written directly, not through AppendItem, so the test controls the exact bytes, including
    // the small letters in "dana".
    QFile file(store.path(onceFile()));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("\"08:00\",\"CHECK\",\"dana\"\r\n\"08:00\",\"CHECK\"\r\n");
    file.close();
    frmItem& dialog =
        openEdit({{0, "08:00", "CHECK", QStringLiteral("dana")}, row(0, "08:00", "CHECK")}, 1,
                 RecipientBook{});
    // With no picker to read from, the third field has to survive from the item itself.
    EXPECT_EQ(picker(dialog), nullptr);
    box(dialog, "txtTime")->setText(QStringLiteral("09:00"));
    click(button(dialog, "cmdOK"));
    // Only the time of the selected record changes; the second, with the same old time and message
    // but no third field, stays at 08:00.
    EXPECT_EQ(bytes(onceFile()),
              QByteArray("\"09:00\",\"CHECK\",\"dana\"\r\n\"08:00\",\"CHECK\"\r\n"));
}
