// The main window of a user with recipients: the Recipients command, the
// list's column "To", and Delete of an item that names recipients.
#include "schedule/RecordReader.h"
#include "settings/Recipients.h"
#include "shell/DayListView.h"
#include "tests/shell/DesktopFixture.h"
#include "tests/support/QtPrinters.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QHeaderView>
#include <QMenuBar>
#include <QPushButton>

namespace {

// Two recipients on different channels and a group holding both, so that one item can name a
// person and a group together. The tests that need no book leave it unwritten.
const QByteArray Book = R"({
    "recipients": [{"name": "DANA", "channel": "sms", "address": "+15550100"},
                   {"name": "ANN", "channel": "wctp", "address": "ann-pager"}],
    "groups": [{"name": "NIGHT SHIFT", "members": ["DANA", "ANN"]}]
})";

// Items and the book are written to disk before loadShown(), because the window reads them as it
// loads. Afterwards the tests look at the list's cells or at the raw bytes of the day file.
class DesktopRecipients : public DesktopFixture {
protected:
    // With complete settings the window starts hidden, so it has to be asked for before the list
    // can be looked at. The ASSERT leaves only this helper; the calling test goes on.
    void loadShown() {
        storeCompleteSettings();
        load();
        window->showRequested();
        ASSERT_TRUE(window->isVisible());
    }
    static void writeBook(const QByteArray& json) {
        TempFolders::writeFile(RecipientBook::userPath(), json);
    }
    // Hides the fixture's addItem, which also takes three strings but begins with the file name.
    // Here the file is fixed to Today and the last string names the recipients, separated by
    // semicolons; an empty one stands for the default recipient.
    void addItem(const QString& time, const QString& message, const QString& recipients) {
        DayFiles(folders.programFolder()).AppendItem(Today, time, message, recipients);
    }
    DayListView* list() { return control<DayListView>("ListView1"); }
    QStringList headers() {
        QStringList texts;
        for (int c = 0; c < list()->columnCount(); ++c)
            texts << list()->headerItem()->text(c);
        return texts;
    }
    // Takes the logical column: 2 stays "To" even though the header shows it in second place.
    QStringList column(int c) {
        QStringList texts;
        for (int row = 0; row < list()->topLevelItemCount(); ++row)
            texts << list()->topLevelItem(row)->text(c);
        return texts;
    }
    // Read without text translation, so the CR LF line ends can be compared. A file that cannot be
    // opened gives an empty array.
    QByteArray todayBytes() {
        QFile file(path(Today));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // The day the fixture's clock starts on, hence the day file the list shows after loading.
    const QString Today = QStringLiteral("20260105.pdt");
};

} // namespace

TEST_F(DesktopRecipients, WithoutRecipientsTheListKeepsItsTwoColumns) {
    addItem(QStringLiteral("09:00"), QStringLiteral("CALL HOME"), QString());
    loadShown();
    EXPECT_EQ(headers(), (QStringList{"Time", "Message"}));
    EXPECT_FALSE(list()->recipientsShown());
}

TEST_F(DesktopRecipients, WithRecipientsTheListNamesWhomEachItemPages) {
    writeBook(Book);
    addItem(QStringLiteral("09:00"), QStringLiteral("CALL HOME"), QString());
    // Added second but due earlier: the rows are expected in order of time, not of adding.
    addItem(QStringLiteral("08:00"), QStringLiteral("CHECK BACKUPS"),
            QStringLiteral("DANA;NIGHT SHIFT"));
    loadShown();
    EXPECT_EQ(headers(), (QStringList{"Time", "Message", "To"}));
    EXPECT_EQ(column(1), (QStringList{"CHECK BACKUPS", "CALL HOME"}));
    // Blank: the default recipient.
    EXPECT_EQ(column(2), (QStringList{"DANA, NIGHT SHIFT", ""}));
    // The column is seen within the list between the time and the message,
    // whose long texts would otherwise push it out of sight.
    EXPECT_EQ(list()->header()->visualIndex(2), 1);
    EXPECT_GT(list()->columnWidth(2), 0);
    // "To" stands directly after "Time", so the sum of both widths is its right edge.
    EXPECT_LE(list()->columnWidth(0) + list()->columnWidth(2), list()->viewport()->width());
}

// GONE is in no book; the name in the day file alone is enough to bring the column up.
TEST_F(DesktopRecipients, AnItemNamingRecipientsShowsTheColumnAlsoWithoutABook) {
    addItem(QStringLiteral("08:00"), QStringLiteral("CHECK"), QStringLiteral("GONE"));
    loadShown();
    EXPECT_EQ(column(2), QStringList{"GONE"});
}

TEST_F(DesktopRecipients, TheRecipientsCommandOpensTheDialogAndTheColumnFollowsTheBook) {
    create();
    EXPECT_FALSE(control<QAction>("mnuRecipients")->isEnabled()) << "no storage, no dialog";
    window.reset();

    // Set before loadShown() creates the new window, whose command is then enabled.
    settingStorageInUse = &settingStorage;
    loadShown();
    ASSERT_FALSE(list()->recipientsShown());
    // The dialog adds the first recipient.
    dialogs.onRecipients = [](RecipientsDialogInputs& inputs) {
        EXPECT_EQ(inputs.BookPath, RecipientBook::userPath());
        TempFolders::writeFile(inputs.BookPath, Book);
    };
    // The column is checked with no turn of the event loop in between, so the list must have
    // followed the book by the time trigger() returns.
    control<QAction>("mnuRecipients")->trigger();
    EXPECT_EQ(dialogs.opened, QStringList{QStringLiteral("frmRecipients")});
    EXPECT_EQ(dialogs.owners, QList<QWidget*>{window.get()});
    EXPECT_TRUE(list()->recipientsShown());
    // ... and removes the last one.
    dialogs.onRecipients = [](RecipientsDialogInputs& inputs) { QFile::remove(inputs.BookPath); };
    control<QAction>("mnuRecipients")->trigger();
    EXPECT_FALSE(list()->recipientsShown());
}

TEST_F(DesktopRecipients, TheRecipientsCommandsMnemonicClashesWithNoneOfTheWindows) {
    create();
    // Gives the lower-case letter after the first ampersand, so "&Re" gives 'r', or a null
    // character when there is none.
    const auto mnemonic = [](const QString& text) {
        const qsizetype at = text.indexOf(u'&');
        return at >= 0 && at + 1 < text.size() ? text.at(at + 1).toLower() : QChar();
    };
    const QChar recipients = mnemonic(control<QAction>("mnuRecipients")->text());
    // A null here would compare equal to every text without a mnemonic, so it is ruled out first.
    ASSERT_FALSE(recipients.isNull());
    for (const QAbstractButton* button : window->findChildren<QAbstractButton*>())
        EXPECT_NE(mnemonic(button->text()), recipients) << button->objectName().toStdString();
    for (const QAction* action : window->menuBar()->actions())
        if (action->objectName() != QStringLiteral("mnuRecipients")) {
            EXPECT_NE(mnemonic(action->text()), recipients) << action->text().toStdString();
        }
}

// The three records share time and message and differ only in their recipients, so a match on the
// first two fields would delete too much.
TEST_F(DesktopRecipients, DeleteRemovesOnlyTheRecordsOfTheRowsOwnRecipients) {
    writeBook(Book);
    addItem(QStringLiteral("08:00"), QStringLiteral("CHECK"), QString());
    addItem(QStringLiteral("08:00"), QStringLiteral("CHECK"), QStringLiteral("DANA"));
    addItem(QStringLiteral("08:00"), QStringLiteral("CHECK"), QStringLiteral("ANN"));
    loadShown();
    ASSERT_EQ(column(2), (QStringList{"", "DANA", "ANN"}));
    // setSelected counts rows from 1: row 2 is DANA's, at index 1 in column().
    window->DayList().setSelected(2);
    control<QPushButton>("cmdDelete")->click();
    EXPECT_EQ(todayBytes(), QByteArray("\"08:00\",\"CHECK\"\r\n\"08:00\",\"CHECK\",\"ANN\"\r\n"));
    EXPECT_EQ(column(2), (QStringList{"", "ANN"}));
    // The row of the default recipient takes only the record without names.
    window->DayList().setSelected(1);
    control<QPushButton>("cmdDelete")->click();
    EXPECT_EQ(todayBytes(), QByteArray("\"08:00\",\"CHECK\",\"ANN\"\r\n"));
}
