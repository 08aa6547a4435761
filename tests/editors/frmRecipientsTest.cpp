/*
 * Drives the recipient list dialog and its add, edit and group forms by clicking widgets found by
 * object name, then checks the book file, the message boxes shown and the pages sent. A test puts
 * a JSON book in place before it opens a dialog, acts, and reads the book again from disk, so it
 * sees what was stored and not only what is displayed. Forms that the list dialog opens are modal
 * and are filled from a timer armed before the click. Other tests build a form directly and show
 * it without blocking. Test pages run through real delivery code to a local server, and the
 * attempts land in a recorder.
 */
#include "editors/frmRecipients.h"
#include "dispatch/PageDelivery.h"
#include "dispatch/PageRecorder.h"
#include "dispatch/WctpDialogue.h"
#include "editors/frmGroup.h"
#include "editors/frmRecipient.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "tests/editors/DialogWorld.h"
#include "tests/support/LocalWctpServer.h"
#include "tests/support/TestCertificates.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// The page log as far as the tests need it: every record kept.
class KeptRecords final : public PageRecorder {
public:
    void record(const PageAttempt& attempt) override { records.append(attempt); }
    QList<PageAttempt> records;
};

// The Recipients dialog over the user's recipient book in a private home,
// its test page paged through a real delivery (a page to a recipient gets
// the run's settings with the recipient's channel and address) to a WCTP
// server of the test's own.
class RecipientsWorld : public DialogWorld<frmRecipients> {
public:
    RecipientsWorld()
        : wctp(pageSettings, clock, boxes, pointer),
          delivery(settings, {&wctp}, clock, &pageSettings) {
        // Only the WCTP connection is set up here. The run's own channel keeps its default, which
        // the test page at the end expects to find unchanged as Tone.
        settings.Delivery.wctpUrl = server.url();
        settings.Delivery.wctpCaFile = TestCertificates::shared().caFile();
        settings.Delivery.wctpSender = QStringLiteral("desk");
        // Delivery and the WCTP channel share one recorder. A page must still leave a single
        // record there, as the test page checks.
        delivery.setRecorder(&kept);
        wctp.setRecorder(&kept);
    }

    // Gives every dialog the same storage, delivery and boxes of this world. Tests that build a
    // form themselves declare it after the world, so the form is destroyed first.
    RecipientsDialogInputs inputs() {
        return RecipientsDialogInputs{RecipientBook::userPath(), storage, delivery, boxes};
    }
    frmRecipients& open() { return show(std::make_unique<frmRecipients>(nullptr, inputs())); }
    // Writes the bytes unchecked, so a test can also put down a book that does not parse.
    void writeBook(const QByteArray& json) const {
        TempFolders::writeFile(RecipientBook::userPath(), json);
    }
    // A book that cannot be opened reads as "(none)", so comparing before and after also tells a
    // missing file from an empty one.
    QByteArray bookBytes() const {
        QFile file(RecipientBook::userPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(none)");
    }
    // Reads the book anew on each call and returns it by value. A pointer taken from the result is
    // good only within the same expression, unless the book is first kept in a variable.
    RecipientBook book() const { return RecipientBook::ofUser(); }
    // Collects the texts top to bottom as displayed, so comparisons check the order of the rows as
    // well as their content.
    static QStringList column(const QTreeWidget* list, int column) {
        QStringList texts;
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            texts.append(list->topLevelItem(row)->text(column));
        return texts;
    }
    // The name must match exactly one row. ASSERT leaves only this helper, so after a failure the
    // calling test runs on without the new selection.
    void selectIn(const char* list, const QString& name) const {
        QTreeWidget* names = child<QTreeWidget>(list);
        const auto found = names->findItems(name, Qt::MatchExactly, 0);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        names->setCurrentItem(found.first());
    }

    // Members are constructed in the order declared here. The clock, pointer and page settings
    // must come before the WCTP channel, which is built from them, and the channel before the
    // delivery that is given its address.
    LocalWctpServer server;
    SystemClock clock;
    QtMousePointer pointer;
    SettingsState pageSettings; // what the channels read during a page
    WctpDialogue wctp;
    PageDelivery delivery;
    KeptRecords kept;
};

// Covers three channels, a recipient with a port and two without, and a group whose members skip
// the middle recipient. Tests rely on the order DANA, TONY, ANN and on the exact addresses.
const QByteArray SampleBook = R"({
    "recipients": [
        {"name": "DANA", "channel": "sms", "address": "+15550100"},
        {"name": "TONY", "channel": "tone", "address": "ATDT555,,<M>#", "port": 2},
        {"name": "ANN", "channel": "wctp", "address": "ann-pager"}
    ],
    "groups": [{"name": "NIGHT SHIFT", "members": ["DANA", "ANN"]}]
})";

// Runs `step` on the modal dialog the next click opens, once it shows.
template <typename Dialog> void whenOpened(std::function<void(Dialog&)> step) {
    // Call this before the click: the click blocks in the modal dialog's event loop, and the zero
    // timer fires there. The step is captured by value because this function has returned by then.
    // The step must also close the dialog, here through cmdOK, or the click does not return.
    QTimer::singleShot(0, [step] {
        auto* dialog = qobject_cast<Dialog*>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        step(*dialog);
    });
}

// Serves dialogs other than the world's own, which child() searches. EXPECT is used because ASSERT
// cannot stand in a function that returns a value.
template <typename T> T* in(QWidget& dialog, const char* name) {
    T* found = dialog.findChild<T*>(QLatin1String(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

} // namespace

TEST(frmRecipients, ListsTheRecipientsWithTheirChannelsAndTheGroupsWithTheirMembers) {
    RecipientsWorld world;
    world.writeBook(SampleBook);
    frmRecipients& dialog = world.open();
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Recipients"));
    const auto* recipients = world.child<QTreeWidget>("lsvRecipients");
    EXPECT_EQ(RecipientsWorld::column(recipients, 0), (QStringList{"DANA", "TONY", "ANN"}));
    EXPECT_EQ(
        RecipientsWorld::column(recipients, 1),
        (QStringList{"Text message (SMS)", "Tone dialing", "Carrier's server over HTTPS (WCTP)"}));
    // The expected list starts as the addresses stand in the book, then the tone address gets its
    // port added: port 2 is displayed as "(COM2)". The other two have no port and stay as they
    // are.
    EXPECT_EQ(RecipientsWorld::column(recipients, 2),
              (QStringList{"+15550100", "ATDT555,,<M>#", "ann-pager"})
                  .replaceInStrings(QStringLiteral("ATDT555,,<M>#"),
                                    QStringLiteral("ATDT555,,<M># (COM2)")));
    const auto* groups = world.child<QTreeWidget>("lsvGroups");
    EXPECT_EQ(RecipientsWorld::column(groups, 0), QStringList{"NIGHT SHIFT"});
    EXPECT_EQ(RecipientsWorld::column(groups, 1), QStringList{"DANA, ANN"});
    // Nothing selected: nothing to edit, remove or test.
    EXPECT_FALSE(world.child<QPushButton>("cmdEditRecipient")->isEnabled());
    EXPECT_FALSE(world.child<QPushButton>("cmdTest")->isEnabled());
    world.selectIn("lsvRecipients", QStringLiteral("ANN"));
    EXPECT_TRUE(world.child<QPushButton>("cmdTest")->isEnabled());
    EXPECT_TRUE(world.boxes.shown().isEmpty());
}

TEST(frmRecipients, ADamagedBookIsNamedAndNothingIsListed) {
    RecipientsWorld world;
    world.writeBook("{ not json");
    world.open();
    // isVisibleTo asks whether the label is shown within its dialog, whatever the state of the
    // window itself.
    const auto* problem = world.child<QLabel>("lblProblem");
    EXPECT_TRUE(problem->isVisibleTo(world.dialog.get()));
    EXPECT_TRUE(problem->text().contains(QStringLiteral("recipients.json is damaged")))
        << problem->text().toStdString();
    EXPECT_EQ(world.child<QTreeWidget>("lsvRecipients")->topLevelItemCount(), 0);
    EXPECT_FALSE(world.child<QPushButton>("cmdAddGroup")->isEnabled());
}

// No book is written first, so this also covers adding to a home that has none.
TEST(frmRecipients, AddingARecipientWritesTheBookAndListsIt) {
    RecipientsWorld world;
    frmRecipients& dialog = world.open();
    whenOpened<frmRecipient>([](frmRecipient& add) {
        EXPECT_EQ(add.windowTitle(), QStringLiteral("New Recipient"));
        in<QLineEdit>(add, "txtName")->setText(QStringLiteral("Dana Smith"));
        auto* channel = in<QComboBox>(add, "cbxChannel");
        // Picks the channel by its stored key, not its caption. The change relabels the address
        // field and switches the port off for sms, which the next checks rely on.
        channel->setCurrentIndex(channel->findData(QStringLiteral("sms")));
        EXPECT_EQ(in<QLabel>(add, "lblAddress")->text(), QStringLiteral("&Phone number"));
        EXPECT_FALSE(in<QLineEdit>(add, "txtPort")->isEnabled());
        in<QLineEdit>(add, "txtAddress")->setText(QStringLiteral("+15550100"));
        in<QPushButton>(add, "cmdOK")->click();
    });
    world.child<QPushButton>("cmdAddRecipient")->click();
    EXPECT_TRUE(world.boxes.shown().isEmpty());
    const RecipientBook written = world.book(); // the pointer below points into it
    const Recipient* added = written.recipient(QStringLiteral("DANA SMITH"));
    ASSERT_NE(added, nullptr);
    // The name typed as "Dana Smith" is stored in capitals, and a recipient without a port carries
    // 0.
    EXPECT_EQ(*added, (Recipient{QStringLiteral("DANA SMITH"), DeliveryChannel::Sms,
                                 QStringLiteral("+15550100"), 0}));
    EXPECT_EQ(RecipientsWorld::column(world.child<QTreeWidget>("lsvRecipients"), 0),
              QStringList{"DANA SMITH"});
    // The new one is selected, ready for a test page.
    EXPECT_TRUE(world.child<QPushButton>("cmdTest")->isEnabled());
    EXPECT_TRUE(dialog.isVisible());
}

// Each row breaks one rule and gives a fragment of the message expected. The last two show that
// names are compared after capitalizing ("dana" meets DANA) and that recipients and groups share
// one set of names.
TEST(frmRecipients, ARefusedRecipientNamesItsReasonAndWritesNothing) {
    const struct {
        const char* name;
        const char* channel;
        const char* address;
        const char* port;
        const char* reason;
    } cases[] = {
        {"DANA!", "sms", "+15550100", "", "letters, digits, blanks and \"-\" (not \"!\")"},
        {"", "sms", "+15550100", "", "a name cannot be blank"},
        {"ERIK", "sms", "555 12", "", "a phone number"},
        {"ERIK", "tap", "5550100", "", "terminal's number and the pager ID"},
        {"ERIK", "tone", "ATDT555", "", "<M>"},
        {"ERIK", "wctp", "", "", "the address cannot be blank"},
        // On Add, a name already taken is not overwritten.
        {"dana", "wctp", "erik-pager", "", "DANA exists already"},
        {"NIGHT SHIFT", "wctp", "erik-pager", "", "NIGHT SHIFT exists already"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name + std::string(" ") + c.address);
        // A fresh world for each row, so the single box counted below belongs to that row alone.
        RecipientsWorld world;
        world.writeBook(SampleBook);
        const QByteArray before = world.bookBytes();
        // Built without a recipient, the form is in its Add mode. It is shown without blocking, so
        // its OK can be clicked directly, with no timer.
        frmRecipient add(nullptr, world.inputs());
        add.show();
        in<QLineEdit>(add, "txtName")->setText(QString::fromLatin1(c.name));
        auto* channel = in<QComboBox>(add, "cbxChannel");
        channel->setCurrentIndex(channel->findData(QString::fromLatin1(c.channel)));
        in<QLineEdit>(add, "txtAddress")->setText(QString::fromLatin1(c.address));
        in<QLineEdit>(add, "txtPort")->setText(QString::fromLatin1(c.port));
        in<QPushButton>(add, "cmdOK")->click();
        ASSERT_EQ(world.boxes.count(), 1);
        const auto& box = world.boxes.shown().first();
        EXPECT_EQ(box.icon, MessageBoxes::Icon::Exclamation);
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("The recipient could not be saved: ")));
        EXPECT_TRUE(box.text.contains(QString::fromLatin1(c.reason))) << box.text.toStdString();
        // After a refusal the form stays open and the file is the same byte for byte.
        EXPECT_TRUE(add.isVisible());
        EXPECT_EQ(world.bookBytes(), before);
    }
}

TEST(frmRecipients, EditingKeepsTheNameAndChangesChannelAddressAndPort) {
    RecipientsWorld world;
    world.writeBook(SampleBook);
    world.open();
    world.selectIn("lsvRecipients", QStringLiteral("TONY"));
    whenOpened<frmRecipient>([](frmRecipient& edit) {
        EXPECT_EQ(edit.windowTitle(), QStringLiteral("Edit Recipient"));
        EXPECT_TRUE(in<QLineEdit>(edit, "txtName")->isReadOnly());
        EXPECT_EQ(in<QLineEdit>(edit, "txtPort")->text(), QStringLiteral("2"));
        EXPECT_TRUE(in<QLineEdit>(edit, "txtPort")->isEnabled());
        in<QLineEdit>(edit, "txtAddress")->setText(QStringLiteral("ATDT777,,<M>#"));
        in<QLineEdit>(edit, "txtPort")->setText(QStringLiteral("3"));
        in<QPushButton>(edit, "cmdOK")->click();
    });
    world.child<QPushButton>("cmdEditRecipient")->click();
    EXPECT_TRUE(world.boxes.shown().isEmpty());
    EXPECT_EQ(*world.book().recipient(QStringLiteral("TONY")),
              (Recipient{QStringLiteral("TONY"), DeliveryChannel::Tone,
                         QStringLiteral("ATDT777,,<M>#"), 3}));
    // Still three entries: the edit replaced TONY's and did not add a second.
    EXPECT_EQ(world.book().recipients().size(), 3);
}

TEST(frmRecipients, AGroupIsWrittenWithItsMembersInOrder) {
    RecipientsWorld world;
    world.writeBook(SampleBook);
    const RecipientBook book = world.book();
    frmGroup add(nullptr, world.inputs(), book);
    add.show();
    in<QLineEdit>(add, "txtName")->setText(QStringLiteral("day shift"));
    auto* member = in<QComboBox>(add, "cbxMember");
    for (const char* name : {"TONY", "ANN", "NIGHT SHIFT"}) {
        member->setCurrentText(QString::fromLatin1(name));
        in<QPushButton>(add, "cmdAddMember")->click();
    }
    // NIGHT SHIFT to the top.
    in<QPushButton>(add, "cmdUp")->click();
    // The member added last stays selected while it moves: TONY, ANN, NIGHT SHIFT becomes TONY,
    // NIGHT SHIFT, ANN and then NIGHT SHIFT, TONY, ANN.
    in<QPushButton>(add, "cmdUp")->click();
    in<QPushButton>(add, "cmdOK")->click();
    EXPECT_TRUE(world.boxes.shown().isEmpty());
    const RecipientBook kept = world.book(); // the pointer below points into it
    const RecipientGroup* written = kept.group(QStringLiteral("DAY SHIFT"));
    ASSERT_NE(written, nullptr);
    EXPECT_EQ(written->members, (QStringList{"NIGHT SHIFT", "TONY", "ANN"}));
}

TEST(frmRecipients, AGroupThatWouldContainItselfIsRefusedWithTheReason) {
    RecipientsWorld world;
    world.writeBook(R"({
        "recipients": [{"name": "DANA", "channel": "sms", "address": "+15550100"}],
        "groups": [{"name": "A", "members": ["DANA"]}, {"name": "B", "members": ["A"]}]
    })");
    const QByteArray before = world.bookBytes();
    const RecipientBook book = world.book();
    // The fourth argument, the group to change, puts the form in its Edit mode.
    frmGroup edit(nullptr, world.inputs(), book, *book.group(QStringLiteral("A")));
    edit.show();
    auto* member = in<QComboBox>(edit, "cbxMember");
    // A group is not offered as its own member.
    EXPECT_EQ(member->findText(QStringLiteral("A")), -1);
    // B can be picked although it already contains A. The loop is found only on OK, by following
    // members: A holds B, B holds A.
    member->setCurrentText(QStringLiteral("B"));
    in<QPushButton>(edit, "cmdAddMember")->click();
    in<QPushButton>(edit, "cmdOK")->click();
    EXPECT_TRUE(world.boxes.showedOne(
        QStringLiteral("The group could not be saved: the group A would contain itself (A > B > "
                       "A)."),
        MessageBoxes::Icon::Exclamation));
    EXPECT_TRUE(edit.isVisible());
    EXPECT_EQ(world.bookBytes(), before);
}

TEST(frmRecipients, RemoveAsksFirstAndRemovesOnlyOnYes) {
    RecipientsWorld world;
    world.writeBook(SampleBook);
    world.open();
    world.selectIn("lsvRecipients", QStringLiteral("DANA"));
    // The answer has to be queued before the click, since the box is answered while the click is
    // still being handled.
    world.boxes.queueAnswer(MessageBoxes::Answer::No);
    world.child<QPushButton>("cmdRemoveRecipient")->click();
    ASSERT_EQ(world.boxes.count(), 1);
    EXPECT_EQ(world.boxes.shown()[0].icon, MessageBoxes::Icon::Question);
    EXPECT_TRUE(world.boxes.shown()[0].text.startsWith(QStringLiteral("Remove DANA?")));
    EXPECT_NE(world.book().recipient(QStringLiteral("DANA")), nullptr);

    world.boxes.queueAnswer(MessageBoxes::Answer::Yes);
    // DANA is not selected again, so the refused removal must have left the selection in place.
    world.child<QPushButton>("cmdRemoveRecipient")->click();
    EXPECT_EQ(world.book().recipient(QStringLiteral("DANA")), nullptr);
    EXPECT_EQ(RecipientsWorld::column(world.child<QTreeWidget>("lsvRecipients"), 0),
              (QStringList{"TONY", "ANN"}));
    // The group keeps the name, which now pages nobody.
    EXPECT_EQ(world.book().group(QStringLiteral("NIGHT SHIFT"))->members,
              (QStringList{"DANA", "ANN"}));

    world.selectIn("lsvGroups", QStringLiteral("NIGHT SHIFT"));
    world.boxes.queueAnswer(MessageBoxes::Answer::Yes);
    world.child<QPushButton>("cmdRemoveGroup")->click();
    EXPECT_TRUE(world.book().groups().isEmpty());
    EXPECT_EQ(world.child<QTreeWidget>("lsvGroups")->topLevelItemCount(), 0);
}

TEST(frmRecipients, TestPagesTheSelectedRecipientThroughItsOwnAddress) {
    RecipientsWorld world;
    world.writeBook(SampleBook);
    world.open();
    world.selectIn("lsvRecipients", QStringLiteral("ANN"));
    world.box("txtTestMessage")->setText(QStringLiteral("Hello Ann"));
    // The page is finished when the click returns, so the request, the record and the closing box
    // can be checked without waiting.
    world.child<QPushButton>("cmdTest")->click();

    ASSERT_EQ(world.server.requests().size(), 1);
    const QByteArray body = world.server.requests()[0].body;
    // The request carries the address from ANN's entry in the book, not her name.
    EXPECT_TRUE(body.contains("recipientID=\"ann-pager\"")) << body.toStdString();
    EXPECT_TRUE(body.contains(">Hello Ann<")) << body.toStdString();
    ASSERT_EQ(world.kept.records.size(), 1);
    EXPECT_EQ(world.kept.records[0].origin, PageAttempt::Origin::Test);
    EXPECT_EQ(world.kept.records[0].recipient, QStringLiteral("ANN"));
    EXPECT_EQ(world.kept.records[0].outcome, PageAttempt::Outcome::Sent);
    ASSERT_EQ(world.boxes.count(), 1);
    EXPECT_TRUE(world.boxes.shown()[0].text.startsWith(QStringLiteral("Test page to ANN ended.")));
    // The settings of the default recipient are untouched.
    EXPECT_EQ(world.settings.Delivery.channel, DeliveryChannel::Tone);
}

// The same text box is held to different rules by the selected recipient's channel: a comma fails
// for tones, a brace for sms. Positions in the message count from 1, so "{" in "a{b}" is character
// 2.
TEST(frmRecipients, ATestMessageTheRecipientsChannelCannotCarryIsRefusedBeforePaging) {
    const struct {
        const char* recipient;
        QString message;
        const char* reason;
    } cases[] = {
        {"TONY", QStringLiteral("call, home"), "\",\" cannot be paged by tones"},
        {"DANA", QStringLiteral("a{b}"), "\"{\" (character 2) cannot go through sms"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.recipient);
        RecipientsWorld world;
        world.writeBook(SampleBook);
        world.open();
        world.selectIn("lsvRecipients", QString::fromLatin1(c.recipient));
        world.box("txtTestMessage")->setText(c.message);
        world.child<QPushButton>("cmdTest")->click();
        ASSERT_EQ(world.boxes.count(), 1);
        EXPECT_EQ(world.boxes.shown()[0].icon, MessageBoxes::Icon::Exclamation);
        EXPECT_TRUE(world.boxes.shown()[0].text.contains(QString::fromLatin1(c.reason)))
            << world.boxes.shown()[0].text.toStdString();
        // The check comes before delivery, so not even a failed attempt is recorded.
        EXPECT_TRUE(world.kept.records.isEmpty());
    }
}
