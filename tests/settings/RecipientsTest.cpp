#include "settings/Recipients.h"
#include "platform/FileLock.h"
#include "platform/registry/Registry.h"
#include "settings/SettingStorage.h"
#include "settings/SettingsState.h"
#include "settings/SettingsStore.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

// Four recipients, one on each kind of address, and groups of them.
const char* const Book = R"({
  "recipients": [
    {"name": "ANN", "channel": "wctp", "address": "ann"},
    {"name": "BEN", "channel": "sms", "address": "+15551230002"},
    {"name": "CAT", "channel": "tap", "address": "5551234/1003"},
    {"name": "DAN", "channel": "tone", "address": "ATDT555,,<M>#", "port": 3}
  ],
  "groups": [
    {"name": "DAY", "members": ["ANN", "BEN"]},
    {"name": "NIGHT SHIFT", "members": ["CAT", "DAY", "GONE"]},
    {"name": "EVERYONE", "members": ["NIGHT SHIFT", "DAN", "DAY"]}
  ]
})";

RecipientBook book() {
    QString problem;
    const std::optional<RecipientBook> read = RecipientBook::fromJson(Book, &problem);
    EXPECT_TRUE(read) << problem.toStdString();
    return read.value_or(RecipientBook());
}

// A target as "NAME/GROUP", "?NAME/GROUP" for an unknown name, "" for the default.
QStringList named(const QList<PageTarget>& targets) {
    QStringList names;
    for (const PageTarget& target : targets) {
        QString text = (target.unknown ? QStringLiteral("?") : QString()) + target.name;
        if (!target.group.isEmpty())
            text += QLatin1Char('/') + target.group;
        names.append(text);
        // A known target carries its recipient; the default and unknown ones none.
        EXPECT_EQ(target.recipient.has_value(), !target.unknown && !target.name.isEmpty());
    }
    return names;
}

} // namespace

// Groups are opened in order into their members, each with the group it
// came through; a member reached twice is paged once (where first
// reached); a name nobody has is kept, marked unknown, once however often
// it is reached; no names at all is the default recipient.
TEST(RecipientBookTest, TargetsOfNamesOpenGroupsInOrderOnceEach) {
    const RecipientBook recipients = book();
    const struct {
        QStringList names;
        QStringList targets;
    } cases[] = {
        {{}, {""}},
        {{"BEN"}, {"BEN"}},
        {{"ben "}, {"BEN"}},
        {{"DAY"}, {"ANN/DAY", "BEN/DAY"}},
        {{"BEN", "DAY"}, {"BEN", "ANN/DAY"}},
        {{"DAY", "BEN"}, {"ANN/DAY", "BEN/DAY"}},
        {{"NIGHT SHIFT"}, {"CAT/NIGHT SHIFT", "ANN/DAY", "BEN/DAY", "?GONE/NIGHT SHIFT"}},
        {{"EVERYONE"},
         {"CAT/NIGHT SHIFT", "ANN/DAY", "BEN/DAY", "?GONE/NIGHT SHIFT", "DAN/EVERYONE"}},
        {{"GHOST", "ANN", "GHOST"}, {"?GHOST", "ANN"}},
        {{"GONE", "NIGHT SHIFT"}, {"?GONE", "CAT/NIGHT SHIFT", "ANN/DAY", "BEN/DAY"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.names.join(QLatin1Char(';')).toStdString());
        EXPECT_EQ(named(recipients.targetsOf(c.names)), c.targets);
    }
    // The recipient paged is the book's, address and port included.
    const QList<PageTarget> dan = recipients.targetsOf({"DAN"});
    ASSERT_EQ(dan.size(), 1);
    EXPECT_EQ(*dan.first().recipient,
              (Recipient{"DAN", DeliveryChannel::Tone, "ATDT555,,<M>#", 3}));
}

// The third field of a record as names: split at ";", in capitals, blanks
// around them and empty or repeated names gone.
TEST(RecipientBookTest, NamesOfARecordsFieldAndBack) {
    EXPECT_EQ(Recipients::namesOf(" dana ;NIGHT SHIFT;;Dana;"),
              (QStringList{"DANA", "NIGHT SHIFT"}));
    EXPECT_EQ(Recipients::namesOf(""), QStringList());
    EXPECT_EQ(Recipients::fieldOf({"dana", " NIGHT SHIFT", "", "DANA"}), "DANA;NIGHT SHIFT");
}

// A group may not contain itself, directly or through other groups: the
// change is refused with the way round, and the book is left as it was.
TEST(RecipientBookTest, AGroupThatWouldContainItselfIsRefusedWithTheReason) {
    const struct {
        const char* what;
        RecipientGroup group;
        QString reason;
    } cases[] = {
        {"itself", {"DAY", {"ANN", "day"}}, "the group DAY would contain itself (DAY > DAY)"},
        {"through a group",
         {"DAY", {"NIGHT SHIFT"}},
         "the group DAY would contain itself (DAY > NIGHT SHIFT > DAY)"},
        {"through two groups",
         {"DAY", {"ANN", "EVERYONE"}},
         "the group DAY would contain itself (DAY > EVERYONE > NIGHT SHIFT > DAY)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        RecipientBook recipients = book();
        EXPECT_EQ(recipients.setGroup(c.group), c.reason);
        EXPECT_EQ(recipients.toJson(), book().toJson());
    }
    // A group holding another one twice over is no loop.
    RecipientBook recipients = book();
    EXPECT_EQ(recipients.setGroup({"BOTH", {"DAY", "NIGHT SHIFT"}}), "");
    EXPECT_EQ(named(recipients.targetsOf({"BOTH"})),
              (QStringList{"ANN/DAY", "BEN/DAY", "CAT/NIGHT SHIFT", "?GONE/NIGHT SHIFT"}));
}

// Other refusals of a group: members nobody has, no members, a recipient's name.
TEST(RecipientBookTest, AGroupNeedsMembersThatExistAndAFreeName) {
    RecipientBook recipients = book();
    EXPECT_EQ(recipients.setGroup({"NEW", {"ANN", "NOBODY"}}), "NOBODY is no recipient or group");
    EXPECT_EQ(recipients.setGroup({"NEW", {}}), "the group NEW has no members");
    EXPECT_EQ(recipients.setGroup({"ann", {"BEN"}}), "ANN is the name of a recipient");
    EXPECT_FALSE(recipients.setGroup({"NEW;ONE", {"BEN"}}).isEmpty());
    EXPECT_EQ(recipients.toJson(), book().toJson());
}

// A recipient's address is checked as its channel's setting is.
TEST(RecipientBookTest, ARecipientsNameAndAddressAreChecked) {
    TempFolders folders;
    SettingsState state;
    ScriptedMessageBoxes boxes;
    Registry registry = Registry::forCurrentUser();
    SettingsStore store(state, registry, folders.programFolder(), boxes);
    RecipientBook recipients = book();
    EXPECT_EQ(recipients.setRecipient({"eve", DeliveryChannel::Sms, "+15550001"}, store.storage()),
              "");
    EXPECT_EQ(recipients.recipient("EVE")->address, "+15550001");
    EXPECT_FALSE(recipients.setRecipient({"FAY", DeliveryChannel::Tap, "5551234"}, store.storage())
                     .isEmpty());
    EXPECT_FALSE(
        recipients.setRecipient({"FAY", DeliveryChannel::Wctp, " "}, store.storage()).isEmpty());
    EXPECT_FALSE(
        recipients.setRecipient({"FAY", DeliveryChannel::Sms, "1", 2}, store.storage()).isEmpty());
    EXPECT_FALSE(
        recipients.setRecipient({"F/Y", DeliveryChannel::Sms, "+1555"}, store.storage()).isEmpty());
    EXPECT_EQ(recipients.setRecipient({"DAY", DeliveryChannel::Sms, "+1555"}, store.storage()),
              "DAY is the name of a group");
    EXPECT_EQ(recipients.recipient("FAY"), nullptr);
}

// The book comes back from its file as it was written, and the file is the
// user's alone.
TEST(RecipientBookTest, ABookSavedIsReadBackAsItWas) {
    TempFolders folders;
    const RecipientBook written = book();
    const QString path = RecipientBook::userPath();
    EXPECT_TRUE(path.startsWith(folders.configFolder()));
    ASSERT_EQ(written.save(path), "");
    EXPECT_EQ(QFile::permissions(path).toInt() & 0x0077, 0); // no group or other bits
    QString problem = QStringLiteral("unset");
    const RecipientBook read = RecipientBook::ofUser(&problem);
    EXPECT_EQ(problem, "");
    EXPECT_EQ(read.recipients(), written.recipients());
    EXPECT_EQ(read.groups(), written.groups());
    EXPECT_EQ(read.toJson(), written.toJson());

    // No file is an empty book, without a problem.
    QFile::remove(path);
    EXPECT_TRUE(RecipientBook::ofUser(&problem).isEmpty());
    EXPECT_EQ(problem, "");
}

// A file the program did not write is named damaged and gives an empty
// book, so every name an item has is then paged to nobody, never to the
// default recipient.
TEST(RecipientBookTest, ADamagedFileIsAnEmptyBookWithTheReason) {
    TempFolders folders;
    const struct {
        const char* what;
        QByteArray bytes;
    } cases[] = {
        {"garbage", "{\"recipients\": [ {\"name\": "},
        {"no object", "[1, 2]"},
        {"empty", ""},
        {"an unknown channel",
         R"({"recipients": [{"name": "ANN", "channel": "fax", "address": "1"}]})"},
        {"a bad name", R"({"recipients": [{"name": "A;B", "channel": "sms", "address": "1"}]})"},
        {"a name twice",
         R"({"recipients": [{"name": "ANN", "channel": "sms", "address": "1"}],
             "groups": [{"name": "ann", "members": ["ANN"]}]})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempFolders::writeFile(RecipientBook::userPath(), c.bytes);
        QString problem;
        const RecipientBook read = RecipientBook::ofUser(&problem);
        EXPECT_TRUE(read.isEmpty());
        EXPECT_TRUE(problem.startsWith(RecipientBook::userPath() + " is damaged: "))
            << problem.toStdString();
        EXPECT_EQ(named(read.targetsOf({"ANN"})), QStringList{"?ANN"});
    }
}

// An edit reads the file afresh and changes it while holding the lock the
// program's copies take in turn; a refused change or a damaged file writes
// nothing.
TEST(RecipientBookTest, AnEditChangesTheFileAsItStandsUnderTheLock) {
    TempFolders folders;
    const QString path = RecipientBook::userPath();
    ASSERT_EQ(book().save(path), "");
    // Another copy's change, written after this copy last read the book.
    RecipientBook other = book();
    ASSERT_EQ(other.remove("DAN"), "");
    ASSERT_EQ(other.save(path), "");

    bool lockHeld = false;
    EXPECT_EQ(RecipientBook::edit(path,
                                  [&](RecipientBook& recipients) {
                                      FileLock probe(path + QStringLiteral(".lock"));
                                      lockHeld = !probe.lock(0);
                                      return recipients.setGroup({"PAIR", {"ANN", "CAT"}});
                                  }),
              "");
    EXPECT_TRUE(lockHeld) << "the change ran without the lock";
    RecipientBook read;
    ASSERT_EQ(read.load(path), "");
    EXPECT_EQ(read.recipient("DAN"), nullptr) << "the other copy's change was lost";
    ASSERT_NE(read.group("PAIR"), nullptr);

    const QByteArray before = TempFolders::readFile(path);
    EXPECT_EQ(RecipientBook::edit(path, [](RecipientBook&) { return QStringLiteral("no"); }), "no");
    EXPECT_EQ(TempFolders::readFile(path), before);

    TempFolders::writeFile(path, "not json");
    EXPECT_TRUE(RecipientBook::edit(path, [](RecipientBook& recipients) {
                    return recipients.setGroup({"PAIR", {"ANN"}});
                }).startsWith(path + " is damaged"));
    EXPECT_EQ(TempFolders::readFile(path), "not json");
}
