/*
 * Runs the program with command lines about paging recipients and checks its exit status, its two
 * output streams and the files it leaves: the recipient book, the day files and the page log. The
 * fixture gives each test new temporary folders holding a starting book and a few settings, and a
 * test adds or replaces files before its runs. Runs within one test share state through those
 * files, so their order matters: a later check counts on what the earlier commands wrote. The test
 * that really pages also puts a modem simulator behind COM1.
 */
#include "dispatch/PageLog.h"
#include "settings/Recipients.h"
#include "settings/SettingsState.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"
#include "tools/ModemSimulator.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Each literal becomes exactly one argument, so a name with a blank, such as NIGHT SHIFT, needs no
// quoting. Literals are read as UTF-8.
QStringList recipientArgs(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* text : list)
        result.append(QString::fromUtf8(text));
    return result;
}

// The book every test starts from, written as the program writes it:
// DANA on a paging terminal, SAM by text message, TOM by tone dialing, the
// group NIGHT SHIFT of DANA and SAM, and the group ALL holding NIGHT SHIFT.
const char* const BookJson = R"({
    "groups": [
        {"members": ["DANA", "SAM"], "name": "NIGHT SHIFT"},
        {"members": ["NIGHT SHIFT", "TOM"], "name": "ALL"}
    ],
    "recipients": [
        {"address": "5551234/123", "channel": "tap", "name": "DANA"},
        {"address": "+15559876", "channel": "sms", "name": "SAM"},
        {"address": "ATDT5551234,,,,#<M>**,", "channel": "tone", "name": "TOM"}
    ]
}
)";

// GoogleTest builds a new fixture object for every test, so a test may change or damage the book
// without affecting the others.
class CommandLineRecipientsTest : public ::testing::Test {
protected:
    CommandLineRecipientsTest() {
        // A test that needs another book overwrites this file before its first run.
        TempFolders::writeFile(bookPath(), BookJson);
        // What a page needs of the settings beside the recipient's address.
        storeUserValues({{QStringLiteral("PageSequence"), QStringLiteral("ATDT1<M>")},
                         {QStringLiteral("COMPort"), QStringLiteral("1")},
                         {QStringLiteral("NoMessages"), QStringLiteral("0")}});
    }

    // The one place the book's path is put together: the tests write, reload and compare the file
    // through it.
    QString bookPath() const {
        return folders.configFolder() + QStringLiteral("/") + RecipientBook::FileName;
    }
    // Only joins the path; the file need not exist yet, so this serves both for preparing a day
    // file and for reading one the program made.
    QString dayFile(const char* name) const {
        return QDir(folders.programFolder()).filePath(QString::fromLatin1(name));
    }
    // Gives bare file names, so a caller has to join them to the program folder again before
    // opening or removing one. Other files in that folder, such as the lock, do not match the
    // pattern.
    QStringList dayFiles() const {
        return QDir(folders.programFolder()).entryList({QStringLiteral("*.pdt")}, QDir::Files);
    }
    RecipientBook book() const {
        RecipientBook read;
        // An empty string from load() means the book was read; otherwise the text shows up in the
        // failure message.
        EXPECT_EQ(read.load(bookPath()), QString());
        return read;
    }
    // For commands that must work without complaint: text on standard error fails the test even
    // when the status is 0. The checks are EXPECT because GoogleTest's ASSERT macros cannot be
    // used in a function that returns a value. Runs that are meant to fail call runProgram
    // directly.
    ProgramRun succeed(const QStringList& arguments) {
        const ProgramRun run = runProgram(arguments);
        EXPECT_TRUE(run.finished) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << arguments.join(u' ').toStdString() << "\n"
                                   << run.err.toStdString();
        EXPECT_EQ(run.err, QString()) << arguments.join(u' ').toStdString();
        return run;
    }

    // As a member it is built before the constructor's body runs, which already needs the config
    // folder to write the book.
    TempFolders folders;
};

} // namespace

// All cases run in the same folders against the same book. That works only because a refused
// command leaves everything as it was, which is checked again after each case.
TEST_F(CommandLineRecipientsTest, BadInputIsRefusedWithItsReasonAndNothingIsWritten) {
    struct Case {
        QStringList arguments;
        // In this table 2 goes with a command whose parts are missing or clash, such as --channel
        // beside --to, and 1 with a well-formed command whose value is refused.
        int status;
        const char* reason; // part of the one line on standard error
    };
    // Several cases depend on the starting book. ALL already holds NIGHT SHIFT, so making ALL a
    // member of NIGHT SHIFT closes a circle. Positions in the reasons count from 1 and include
    // blanks: in "price {5}" the brace follows five letters and a blank, hence character 7. One
    // unknown name refuses the whole list, as DANA;GHOST shows.
    const Case cases[] = {
        // The book's own commands.
        {recipientArgs({"--add-recipient", "BAD!", "--channel", "tap", "--address", "1/2"}), 1,
         R"(--add-recipient: a name holds only letters, digits, blanks and "-" (not "!"))"},
        {recipientArgs({"--add-recipient", "X", "--channel", "fax", "--address", "1"}), 1,
         R"(--channel: "fax" is not a channel: use tone, tap)"},
        {recipientArgs({"--add-recipient", "X", "--channel", "tap", "--address", "5551234"}), 1,
         "a tap address is the terminal's number and the pager ID, written number/ID"},
        {recipientArgs({"--add-recipient", "X", "--channel", "sms", "--address", " "}), 1,
         "the address cannot be blank"},
        {recipientArgs(
             {"--add-recipient", "X", "--channel", "tap", "--address", "1/2", "--port", "3"}),
         1, "only a tone recipient has a COM port of its own"},
        {recipientArgs({"--add-recipient", "X", "--channel", "tone", "--address", "ATDT1<M>",
                        "--port", "two"}),
         1, R"(--port: "two" is not a COM port)"},
        // A mail address that would put an option or a header before the mail program.
        {recipientArgs({"--add-recipient", "X", "--channel", "mail", "--address", "-oQ/tmp/x@y"}),
         1, "the pager's mail address is a mail address such as"},
        {recipientArgs(
             {"--add-recipient", "X", "--channel", "mail", "--address", "a@b.example\nBcc: c@d"}),
         1, "the pager's mail address is a mail address such as"},
        {recipientArgs({"--add-recipient", "X", "--channel", "tone", "--address", "ATDT1"}), 1,
         "Invalid Paging Sequence"},
        {recipientArgs({"--add-recipient", "NIGHT SHIFT", "--channel", "sms", "--address", "555"}),
         1, "NIGHT SHIFT is the name of a group"},
        {recipientArgs({"--add-recipient", "X", "--address", "1/2"}), 2,
         "--add-recipient needs --channel and --address"},
        {recipientArgs({"--add-group", "NEW", "DANA", "NOBODY"}), 1,
         "NOBODY is no recipient or group"},
        {recipientArgs({"--add-group", "NIGHT SHIFT", "DANA", "ALL"}), 1,
         "the group NIGHT SHIFT would contain itself (NIGHT SHIFT > ALL > NIGHT SHIFT)"},
        {recipientArgs({"--add-group", "DANA", "SAM"}), 1, "DANA is the name of a recipient"},
        {recipientArgs({"--add-group", "NEW"}), 2, "--add-group NEW needs a MEMBER"},
        {recipientArgs({"--remove-recipient", "NOBODY"}), 1, "no recipient is called NOBODY"},
        {recipientArgs({"--remove-recipient", "night shift"}), 1, "NIGHT SHIFT is a group"},
        {recipientArgs({"--remove-group", "DANA"}), 1, "DANA is a recipient"},
        {recipientArgs({"--remove-group", "NOBODY"}), 1, "no group is called NOBODY"},
        // --to with the item and paging commands.
        {recipientArgs({"--add", "--time", "08:00", "--to", "GHOST", "HI"}), 1,
         "--to: no recipient or group is called GHOST"},
        {recipientArgs({"--add", "--time", "08:00", "--to", "DANA;GHOST", "HI"}), 1,
         "--to: no recipient or group is called GHOST"},
        {recipientArgs({"--add", "--time", "08:00", "--to", "DA,NA", "HI"}), 1,
         R"(--to: "DA,NA": a name holds only)"},
        {recipientArgs({"--add", "--time", "08:00", "--to", ";", "HI"}), 1,
         "--to: a name cannot be blank"},
        {recipientArgs({"--add", "--time", "08:00", "--to", "SAM", "price {5}"}), 1,
         R"(MESSAGE: the character "{" (character 7) cannot go through sms)"},
        {recipientArgs({"--add", "--time", "08:00", "--to", "DANA", "say \"hi\""}), 1,
         R"(the character """ (character 5) cannot go through tap)"},
        // A tone recipient keeps the pager alphabet.
        {recipientArgs({"--add", "--time", "08:00", "--to", "TOM", "hi!"}), 1,
         "cannot be part of a message"},
        {recipientArgs({"--send", "HI", "--to", "GHOST"}), 1,
         "no recipient or group is called GHOST"},
        {recipientArgs({"--send", "HI", "--to", "DANA", "--channel", "tap"}), 2,
         "--channel and --to do not go together"},
        {recipientArgs({"--dial-plan", "HI", "--to", "NIGHT SHIFT"}), 1,
         "--dial-plan shows the exchange of one recipient, not of the group NIGHT SHIFT"},
        {recipientArgs({"--dial-plan", "HI", "--to", "GHOST"}), 1,
         "no recipient or group is called GHOST"},
    };
    // Comparing raw bytes also catches a book that was saved again with the same entries but a
    // different layout.
    const QByteArray before = TempFolders::readFile(bookPath());
    for (const Case& c : cases) {
        const std::string what = c.arguments.join(u' ').toStdString();
        const ProgramRun run = runProgram(c.arguments);
        // Ends the test here, since the status and output of a run that did not finish would say
        // nothing.
        ASSERT_TRUE(run.finished) << what;
        EXPECT_EQ(run.exitCode, c.status) << what;
        EXPECT_EQ(run.out, QString()) << what;
        // Exactly one line, also for the mail address with a line break in it: a reason repeating
        // that address unchanged would spread over two lines.
        EXPECT_EQ(run.errLines().size(), 1) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromUtf8(c.reason))) << what << "\n"
                                                                   << run.err.toStdString();
        EXPECT_EQ(TempFolders::readFile(bookPath()), before) << what;
        // The fixture creates no day file, so one found here was written by a refused --add.
        EXPECT_EQ(dayFiles(), QStringList()) << what;
        // A --send refused for its arguments is not an attempt to page, so not even the log file
        // may come into being.
        EXPECT_FALSE(QFile::exists(folders.stateFolder() + QStringLiteral("/page-log.jsonl")))
            << what;
    }
}

// The commands build on each other, and the listing at the end shows their combined result.
TEST_F(CommandLineRecipientsTest, TheBooksCommandsChangeItAndListIt) {
    // The name is typed in small letters and kept in capitals, as the listing and the lookup of
    // KIM below show.
    succeed(recipientArgs({"--add-recipient", "kim", "--channel", "tone", "--address",
                           "ATDT5550000,,#<M>**,", "--port", "2"}));
    // Must come after KIM is added, because a group with an unknown member is refused.
    succeed(recipientArgs({"--add-group", "day shift", "kim", "tom"}));
    // Adding again under a name changes it.
    EXPECT_EQ(
        succeed(recipientArgs({"--add-recipient", "Sam", "--channel", "wctp", "--address", "sam7"}))
            .out,
        QStringLiteral("Changed recipient SAM: wctp sam7\n"));
    succeed(recipientArgs({"--remove-group", "ALL"}));
    // DANA is still a member of NIGHT SHIFT at this point, and that does not prevent the removal.
    succeed(recipientArgs({"--remove-recipient", "DANA"}));
    // Recipients come first, then groups, each in the book's order. SAM was changed in place and
    // so stays before TOM, while the new KIM comes last. The columns line up with the longest
    // entries, NIGHT SHIFT and group, followed by two blanks.
    EXPECT_EQ(succeed(recipientArgs({"--list-recipients"})).outLines(),
              (QStringList{QStringLiteral("SAM          wctp   sam7"),
                           QStringLiteral("TOM          tone   ATDT5551234,,,,#<M>**,"),
                           QStringLiteral("KIM          tone   ATDT5550000,,#<M>**, on COM2"),
                           QStringLiteral("NIGHT SHIFT  group  DANA, SAM"),
                           QStringLiteral("DAY SHIFT    group  KIM, TOM")}));
    // A group keeps the name of a member removed since.
    const RecipientBook changed = book();
    // Stops the test before the next line would follow a null pointer.
    ASSERT_NE(changed.recipient(QStringLiteral("KIM")), nullptr);
    EXPECT_EQ(changed.recipient(QStringLiteral("KIM"))->port, 2);
    EXPECT_EQ(changed.group(QStringLiteral("NIGHT SHIFT"))->members,
              (QStringList{QStringLiteral("DANA"), QStringLiteral("SAM")}));
}

// Whether a message keeps its small letters depends on the channels its recipients lead to, with
// groups followed down to their members.
TEST_F(CommandLineRecipientsTest, AddWritesTheThirdFieldAndTextRecipientsKeepSmallLetters) {
    // DANA and the members of NIGHT SHIFT use tap and sms, so the text stays as typed, percent
    // sign included. The recipient list is tidied to capitals without the blank after the
    // semicolon, and 8:00 becomes 08:00.
    EXPECT_EQ(succeed(recipientArgs({"--add", "--date", "2024-03-15", "--time", "8:00", "--to",
                                     "dana; night shift", "Check backups at 5%"}))
                  .out,
              QStringLiteral("Added to 20240315.pdt: 08:00 Check backups at 5% to DANA;NIGHT "
                             "SHIFT\n"));
    // Through ALL the item reaches TOM, who is dialled: the pager alphabet.
    succeed(recipientArgs(
        {"--add", "--date", "2024-03-15", "--time", "09:00", "--to", "ALL", "hand over"}));
    // With no --to the message is put in capitals and the record gets two fields, not an empty
    // third one.
    succeed(recipientArgs({"--add", "--date", "2024-03-15", "--time", "10:00", "plain"}));
    // The exact bytes matter: every field is quoted, records end in a carriage return and line
    // feed, and a group is stored by its own name instead of its members.
    EXPECT_EQ(TempFolders::readFile(dayFile("20240315.pdt")),
              QByteArray("\"08:00\",\"Check backups at 5%\",\"DANA;NIGHT SHIFT\"\r\n"
                         "\"09:00\",\"HAND OVER\",\"ALL\"\r\n"
                         "\"10:00\",\"PLAIN\"\r\n"));
}

// The same day is listed twice, first with two-field records only and then with third fields
// added, each time as text and as JSON.
TEST_F(CommandLineRecipientsTest, ListShowsRecipientsOnlyOfItemsThatNameThem) {
    // Kept in a variable because the second half of the test puts the same two records in front of
    // the new ones.
    const QByteArray twoFields = "\"08:30\",\"CALL HOME\"\r\n\"09:00\",\"TEAM CALL\"\r\n";
    TempFolders::writeFile(dayFile("20240315.pdt"), twoFields);
    // A day without recipients is listed exactly as before.
    EXPECT_EQ(succeed(recipientArgs({"--list", "2024-03-15"})).out,
              QStringLiteral("once     08:30  CALL HOME\nonce     09:00  TEAM CALL\n"));
    // The whole array is one line with the keys in alphabetical order, so an exact comparison is
    // possible.
    EXPECT_EQ(succeed(recipientArgs({"--list", "--json", "2024-03-15"})).out,
              QStringLiteral(R"([{"kind":"once","message":"CALL HOME","time":"08:30"},)"
                             R"({"kind":"once","message":"TEAM CALL","time":"09:00"}])"
                             "\n"));

    // An empty third field names nobody either.
    TempFolders::writeFile(dayFile("20240315.pdt"),
                           twoFields + "\"10:00\",\"Check backups\",\"DANA;NIGHT SHIFT\"\r\n"
                                       "\"11:00\",\"LUNCH\",\"\"\r\n");
    EXPECT_EQ(succeed(recipientArgs({"--list", "2024-03-15"})).out,
              QStringLiteral("once     08:30  CALL HOME\n"
                             "once     09:00  TEAM CALL\n"
                             "once     10:00  Check backups  to DANA;NIGHT SHIFT\n"
                             "once     11:00  LUNCH\n"));
    // The third field is split at its semicolon into an array. LUNCH gets no recipients key at
    // all, not an empty array, so its object looks like that of a two-field record.
    EXPECT_EQ(succeed(recipientArgs({"--list", "--json", "2024-03-15"})).out,
              QStringLiteral(R"([{"kind":"once","message":"CALL HOME","time":"08:30"},)"
                             R"({"kind":"once","message":"TEAM CALL","time":"09:00"},)"
                             R"({"kind":"once","message":"Check backups",)"
                             R"("recipients":["DANA","NIGHT SHIFT"],"time":"10:00"},)"
                             R"({"kind":"once","message":"LUNCH","time":"11:00"}])"
                             "\n"));
}

// Recipients are part of what identifies an item once --to is given. The three runs use the same
// file, each starting from what the one before left.
TEST_F(CommandLineRecipientsTest, RemoveWithToRemovesOnlyThatItemAndOthersKeepTheirBytes) {
    // The same time and message to three sets of recipients, and one record
    // with an empty third field written by hand.
    const QByteArray records = "\"08:00\",\"CHECK\",\"DANA\"\r\n"
                               "\"08:00\",\"CHECK\"\r\n"
                               "\"08:00\",\"CHECK\",\"NIGHT SHIFT;TOM\"\r\n"
                               "\"09:00\",\"OTHER\",\"\"\r\n";
    TempFolders::writeFile(dayFile("20240315.pdt"), records);

    // Names and message are typed in small letters and still match the stored capitals. Of the
    // three CHECK records at 08:00 only the one with this recipient list goes.
    EXPECT_EQ(succeed(recipientArgs({"--remove", "--date", "2024-03-15", "--time", "08:00", "--to",
                                     "night shift;tom", "check"}))
                  .out,
              QStringLiteral("Removed from 20240315.pdt: 08:00 CHECK to NIGHT SHIFT;TOM\n"));
    EXPECT_EQ(TempFolders::readFile(dayFile("20240315.pdt")),
              QByteArray("\"08:00\",\"CHECK\",\"DANA\"\r\n"
                         "\"08:00\",\"CHECK\"\r\n"
                         "\"09:00\",\"OTHER\",\"\"\r\n"));

    // Recipients that no longer exist still name an item that can be removed;
    // one naming other recipients is not there.
    const ProgramRun none = runProgram(recipientArgs(
        {"--remove", "--date", "2024-03-15", "--time", "08:00", "--to", "GONE", "CHECK"}));
    // An item that is not there is a failure with its own reason, not a silent success.
    EXPECT_EQ(none.exitCode, 1);
    EXPECT_TRUE(none.err.contains(QStringLiteral("no once item at 08:00 with the message "
                                                 "\"CHECK\" to GONE in ")))
        << none.err.toStdString();

    // Without --to, every record of that time and message goes, as always.
    succeed(recipientArgs({"--remove", "--date", "2024-03-15", "--time", "08:00", "CHECK"}));
    // Both remaining CHECK records go, the one to DANA and the one without recipients. OTHER keeps
    // its empty third field, which would be lost if untouched records were written anew as two
    // fields.
    EXPECT_EQ(TempFolders::readFile(dayFile("20240315.pdt")),
              QByteArray("\"09:00\",\"OTHER\",\"\"\r\n"));
}

// Exports the day files, deletes them and imports the calendar again; the files must come back
// byte for byte.
TEST_F(CommandLineRecipientsTest, RecipientsAreKeptThroughAnICalendarRoundTrip) {
    const QByteArray records = "\"08:00\",\"Check backups\",\"DANA;NIGHT SHIFT\"\r\n"
                               "\"09:00\",\"HAND OVER\",\"ALL\"\r\n"
                               "\"10:00\",\"PLAIN\"\r\n";
    TempFolders::writeFile(dayFile("20240315.pdt"), records);
    // A weekday file beside the dated one, so that a repeating item has to carry its recipient
    // through the calendar too.
    TempFolders::writeFile(dayFile("Fridays.pdt"), "\"16:00\",\"TEAM CALL\",\"TOM\"\r\n");
    const QString file = folders.root() + QStringLiteral("/out.ics");
    succeed({QStringLiteral("--export-ics"), file});
    // With the day files gone, whatever the import leaves in the folder can only come from the
    // calendar file.
    for (const QString& name : dayFiles())
        QFile::remove(QDir(folders.programFolder()).filePath(name));

    const ProgramRun imported = succeed({QStringLiteral("--import-ics"), file});
    // Three records of the dated file and one of Fridays.pdt make the four. Only the last line is
    // compared, so lines before it are free to change.
    EXPECT_EQ(imported.outLines().constLast(), QStringLiteral("4 added, 0 skipped"));
    EXPECT_EQ(TempFolders::readFile(dayFile("20240315.pdt")), records);
    EXPECT_EQ(TempFolders::readFile(dayFile("Fridays.pdt")),
              QByteArray("\"16:00\",\"TEAM CALL\",\"TOM\"\r\n"));
}

// The address 5551234/123 is split at the slash: the first part is dialled, the second is the
// pager ID sent to the terminal.
TEST_F(CommandLineRecipientsTest, DialPlanToARecipientShowsItsOwnExchange) {
    // DANA's terminal and pager ID stand in for the Delivery dialog's.
    const ProgramRun run = succeed(recipientArgs({"--dial-plan", "Hi", "--to", "dana"}));
    // The plan prints control characters as visible escapes, so this looks for a backslash and an
    // r, not for a real carriage return.
    EXPECT_TRUE(run.outLines().contains(QStringLiteral("ATDT5551234\\r"))) << run.out.toStdString();
    // The 166 is the TAP checksum, the sum of all characters from STX through ETX written as three
    // digits. Here 2 + (49 + 50 + 51) + 13 + (72 + 105) + 13 + 3 = 358, which is 166 in
    // hexadecimal. Changing the ID or the message changes these digits.
    EXPECT_TRUE(run.outLines().contains(QStringLiteral("\\x02123\\rHi\\r\\x03166\\r")))
        << run.out.toStdString();
}

// One simulator serves both sends, and both write to the same page log, so the second half of the
// test counts on from the first.
TEST_F(CommandLineRecipientsTest, SendPagesEachMemberInOrderAndAFailedOneDoesNotStopTheRest) {
    ModemSimulator::Script script;
    script.farSide = ModemSimulator::FarSide::TapTerminal;
    ModemSimulator modem(script);
    modem.start();
    // Comes after start(), as the map needs the path of the simulator's device.
    mapPort(modem.devicePath(), 1);
    // CREW lists GONE, which has no entry under recipients, and puts it between two good members
    // so that the page after the failure is tested as well.
    TempFolders::writeFile(
        bookPath(),
        R"({"recipients": [{"address": "5551234/123", "channel": "tap", "name": "DANA"},
                           {"address": "5551234/456", "channel": "tap", "name": "KIM"}],
            "groups": [{"members": ["DANA", "GONE", "KIM"], "name": "CREW"}]})");

    const ProgramRun run = runProgram(recipientArgs({"--send", "hello", "--to", "crew"}), 60000);

    ASSERT_TRUE(run.finished);
    // One failed member makes the status 1 although the other two pages went out.
    EXPECT_EQ(run.exitCode, 1);
    const QString device = QStringLiteral("COM1 (%1)").arg(modem.devicePath());
    // Standard output names only the pages that were sent, in the order of the group's members;
    // GONE is reported on standard error instead.
    EXPECT_EQ(run.outLines(),
              (QStringList{QStringLiteral("Page to DANA sent by TAP through ") + device + u'.',
                           QStringLiteral("Page to KIM sent by TAP through ") + device + u'.'}));
    EXPECT_TRUE(run.err.contains(QStringLiteral("--send: GONE: the page")) &&
                run.err.contains(QStringLiteral("no recipient or group is called GONE")))
        << run.err.toStdString();
    // A group naming a removed member pages in the pager alphabet.
    EXPECT_EQ(modem.deliveredPages(),
              (QStringList{QStringLiteral("123: HELLO"), QStringLiteral("456: HELLO")}));

    ScriptedMessageBoxes boxes;
    const QList<PageAttempt> log = PageLog(folders.stateFolder(), SettingsState(), boxes).records();
    // Each member has a record of its own, the failed one included. ASSERT keeps the indexing
    // below within the list.
    ASSERT_EQ(log.size(), 3);
    const QStringList names = {QStringLiteral("DANA"), QStringLiteral("GONE"),
                               QStringLiteral("KIM")};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(log[i].recipient, names[i]);
        EXPECT_EQ(log[i].group, QStringLiteral("CREW"));
    }
    EXPECT_EQ(log[0].outcome, PageAttempt::Outcome::Sent);
    // GONE fails before the modem is involved, which is why the simulator has delivered two pages
    // and not three.
    EXPECT_EQ(log[1].outcome, PageAttempt::Outcome::BadSetting);
    EXPECT_EQ(log[2].outcome, PageAttempt::Outcome::Sent);

    // Named directly, both take text: the message keeps its small letters.
    const ProgramRun text = runProgram(recipientArgs({"--send", "hello", "--to", "kim;dana"}));
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    // The simulator still holds the two pages of the first send; mid(2) skips them.
    EXPECT_EQ(modem.deliveredPages().mid(2),
              (QStringList{QStringLiteral("456: hello"), QStringLiteral("123: hello")}));
    const QList<PageAttempt> more =
        PageLog(folders.stateFolder(), SettingsState(), boxes).records();
    // The log is appended to: three records from the group and two from this send.
    ASSERT_EQ(more.size(), 5);
    EXPECT_EQ(more[3].recipient, QStringLiteral("KIM"));
    // KIM was named directly this time, so the record's group is empty, where the same recipient
    // had CREW before.
    EXPECT_EQ(more[3].group, QString());
}

// Covers commands that only read the book as well as those that would save it.
TEST_F(CommandLineRecipientsTest, ABookThatCannotBeReadIsNamedAndLeftAsItIs) {
    // The JSON breaks off inside a key, as a file cut short would, although DANA's name can still
    // be seen in it.
    const QByteArray damaged = "{\"recipients\": [{\"name\": \"DANA\", \"chan";
    TempFolders::writeFile(bookPath(), damaged);
    // Most of these would be fine with the fixture's book, so the damage is what stops them. Even
    // adding SAM, which needs no existing entry, must fail.
    for (const QStringList& arguments :
         {recipientArgs({"--list-recipients"}),
          recipientArgs({"--add-recipient", "SAM", "--channel", "sms", "--address", "555"}),
          recipientArgs({"--add-group", "G", "DANA"}),
          recipientArgs({"--remove-recipient", "DANA"}),
          recipientArgs({"--add", "--time", "08:00", "--to", "DANA", "HI"}),
          recipientArgs({"--send", "HI", "--to", "DANA"})}) {
        const std::string what = arguments.join(u' ').toStdString();
        const ProgramRun run = runProgram(arguments);
        EXPECT_EQ(run.exitCode, 1) << what;
        EXPECT_TRUE(run.err.contains(bookPath() + QStringLiteral(" is damaged")))
            << what << "\n"
            << run.err.toStdString();
        // A command that took the damaged book for an empty one and saved its own entry would wipe
        // out what can still be rescued by hand.
        EXPECT_EQ(TempFolders::readFile(bookPath()), damaged) << what;
    }
    // Without --to the book is not needed.
    succeed(recipientArgs({"--add", "--time", "08:00", "HI"}));
}
