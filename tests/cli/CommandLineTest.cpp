/*
 * Drives the built program as a child process and checks its exit status, both output streams and
 * the day files it leaves behind. The fixture's folders stand in for a user's own, and the helpers
 * look into them after a run. Runs that should work go through the fixture's wrapper, which also
 * insists on a silent standard error; runs that should fail are started directly, with status 1
 * expected for a refused value and 2 for a wrongly formed command line. The test of the start role
 * is the exception: it calls the parser in this process and needs no folders.
 */
#include "cli/CommandLine.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Returns the list by value, so a caller can append a path known only at run time, as in
// args({"--export-ics"}) << file.
QStringList args(std::initializer_list<const char*> list) {
    QStringList result;
    for (const char* text : list)
        result.append(QString::fromUtf8(text));
    return result;
}

// GoogleTest builds a new fixture object for each test, and with it new folders. Assertions on the
// whole of dayFiles(), such as the one that no file exists after refused commands, count on
// starting without day files.
class CommandLineTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return QDir(folders.programFolder()).filePath(name); }
    QByteArray read(const char* name) const {
        return TempFolders::readFile(path(QString::fromLatin1(name)));
    }
    // Gives bare names rather than paths, so a caller that opens or removes one passes it through
    // path() first. Other files of the program folder, such as KeyMap.dat, do not match the
    // pattern and never disturb the comparisons.
    QStringList dayFiles() const {
        return QDir(folders.programFolder()).entryList({QStringLiteral("*.pdt")}, QDir::Files);
    }
    // Expected bytes come from RecordFormat::encode itself, so comparing against them shows which
    // records are in a file, not that the layout is right. Tests about the layout spell the bytes
    // out by hand instead.
    static QByteArray record(const char* time, const char* message) {
        return RecordFormat::encode(QString::fromLatin1(time), QString::fromLatin1(message));
    }
    // Runs the program and expects it to succeed without a word on standard error.
    ProgramRun succeed(const QStringList& arguments) {
        // The checks below are EXPECT, not ASSERT: a bad run is reported with its command line,
        // and the result is still returned, so the caller's own comparisons are reported too.
        const ProgramRun run = runProgram(arguments);
        EXPECT_TRUE(run.finished) << arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 0) << arguments.join(u' ').toStdString() << "\n"
                                   << run.err.toStdString();
        // Exit status 0 is not enough: a warning on standard error fails the test as well. A run
        // that may print there has to use runProgram() directly.
        EXPECT_EQ(run.err, QString()) << arguments.join(u' ').toStdString();
        return run;
    }

    // Constructed before the test body runs, so the folders are in place before the first child
    // process starts.
    TempFolders folders;
};

} // namespace

// A plain TEST, without the fixture: roleOf() only sorts a list of words into a role and starts
// nothing. The list begins with the program's name, as argv does.
TEST(CommandLineRole, OnlyTheToolkitsOwnOptionsLeaveTheDesktopStart) {
    using Role = ProgramRole;
    struct Case {
        QStringList arguments;
        ProgramRole role;
    };
    // Take "-platform offscreen 2024-03-15": offscreen is used up as the value of -platform, the
    // date is left over, and a leftover word means the command line. In "-platform --list" the
    // second word is not swallowed as a value; if it were, nothing would be left and the role
    // would be Desktop.
    const Case cases[] = {
        {args({"tamsel-quorvane"}), Role::Desktop},
        {args({"tamsel-quorvane", "-platform", "offscreen"}), Role::Desktop},
        {args({"tamsel-quorvane", "--platform", "xcb", "-reverse", "-style=fusion"}),
         Role::Desktop},
        {args({"tamsel-quorvane", "-platform", "offscreen", "--list"}), Role::CommandLine},
        {args({"tamsel-quorvane", "--list"}), Role::CommandLine},
        {args({"tamsel-quorvane", "-h"}), Role::CommandLine},
        {args({"tamsel-quorvane", "--headless"}), Role::Headless},
        {args({"tamsel-quorvane", "-platform", "offscreen", "--headless"}), Role::Headless},
        {args({"tamsel-quorvane", "--headless", "--list"}), Role::CommandLine}, // a usage error
        {args({"tamsel-quorvane", "2024-03-15"}), Role::CommandLine},
        // A word after a toolkit option is its value; one after that value is not.
        {args({"tamsel-quorvane", "-style", "fusion", "-reverse", "-platform=xcb"}), Role::Desktop},
        {args({"tamsel-quorvane", "-platform", "offscreen", "2024-03-15"}), Role::CommandLine},
        {args({"tamsel-quorvane", "-platform", "--list"}), Role::CommandLine},
        // An option that neither the program nor the toolkit knows is a usage error.
        {args({"tamsel-quorvane", "--bogus"}), Role::CommandLine},
        {args({"tamsel-quorvane", "-platform", "offscreen", "--bogus=1"}), Role::CommandLine},
        {args({"tamsel-quorvane", "--", "-5 DEGREES"}), Role::CommandLine},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommandLine::roleOf(c.arguments), c.role) << c.arguments.join(u' ').toStdString();
}

TEST_F(CommandLineTest, HelpListsEveryOptionWithAnExampleAndVersionNamesTheProgram) {
    const ProgramRun help = succeed(args({"--help"}));
    // Example lines: a whole command, or the option alone for those of --add and --remove.
    QList<QStringList> examples;
    // Examples are told apart by a deep indent and by their first word. A line that describes an
    // option starts with two blanks only, so it fails the indent test and cannot pass as the
    // option's own example.
    for (const QString& line : help.outLines()) {
        // SkipEmptyParts drops the indent, so the first entry is the first real word. A line of
        // blanks gives an empty list, which is why isEmpty() has to be tested before constFirst()
        // in the condition below.
        const QStringList words = line.split(u' ', Qt::SkipEmptyParts);
        if (line.startsWith(QStringLiteral("                         ")) && !words.isEmpty() &&
            (words.constFirst() == QStringLiteral("tamsel-quorvane") ||
             words.constFirst().startsWith(QStringLiteral("--"))))
            examples.append(words);
    }
    for (const char* option : {"--list",
                               "--json",
                               "--add",
                               "--remove",
                               "--purge-before",
                               "--dial-plan",
                               "--send",
                               "--headless",
                               "--help",
                               "--version",
                               "--date",
                               "--time",
                               "--kind",
                               "--export-ics",
                               "--import-ics",
                               "--dry-run",
                               "--replace-unknown",
                               "--to",
                               "--list-recipients",
                               "--add-recipient",
                               "--remove-recipient",
                               "--add-group",
                               "--remove-group",
                               "--address",
                               "--port",
                               "--channel"}) {
        // The blank after the name keeps a longer option from answering for a shorter one: "--add
        // " is not found in "--add-recipient NAME". The two patterns cover an option that opens
        // its line and one that follows a short form, as in "-h, --help ".
        const QString name = QString::fromLatin1(option);
        EXPECT_TRUE(help.out.contains(QStringLiteral("\n  ") + name + u' ') ||
                    help.out.contains(QStringLiteral(", ") + name + u' '))
            << option << " is described";
        // Compares whole words, so an example of --remove-group does not count as one for
        // --remove.
        EXPECT_TRUE(std::any_of(examples.begin(), examples.end(),
                                [&](const QStringList& words) { return words.contains(name); }))
            << option << " has an example";
    }
    EXPECT_EQ(succeed(args({"-h"})).out, help.out);
    EXPECT_EQ(succeed(args({"--version"})).out, QStringLiteral("tamsel-quorvane 3.0.0\n"));
}

TEST_F(CommandLineTest, HelpBesideOneCommandDescribesThatCommandAndItsOptions) {
    const QString whole = succeed(args({"--help"})).out;
    struct Case {
        QStringList arguments;
        QString usage;       // the first line
        QStringList options; // every option described, in order
    };
    // Help wins over the checks of the command beside it: "--add --help" has no MESSAGE, which
    // without --help would be a usage error with status 2. Its place does not matter either,
    // before or after the command.
    const Case cases[] = {
        {args({"--add", "--help"}),
         "Usage: tamsel-quorvane --add [OPTION]... MESSAGE",
         {"--add MESSAGE", "--date DATE", "--time TIME", "--kind KIND", "--to NAMES"}},
        {args({"-h", "--remove"}),
         "Usage: tamsel-quorvane --remove [OPTION]... MESSAGE",
         {"--remove MESSAGE", "--date DATE", "--time TIME", "--kind KIND", "--to NAMES"}},
        {args({"--list", "--help"}),
         "Usage: tamsel-quorvane --list [OPTION]... [DATE]",
         {"--list [DATE]", "--json"}},
        {args({"--help", "--purge-before", "2024-03-15"}),
         "Usage: tamsel-quorvane --purge-before DATE",
         {"--purge-before DATE"}},
        {args({"--import-ics", "-", "--help"}),
         "Usage: tamsel-quorvane --import-ics FILE [OPTION]...",
         {"--import-ics FILE", "--dry-run", "--replace-unknown"}},
    };
    for (const Case& c : cases) {
        const ProgramRun run = succeed(c.arguments);
        const std::string what = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.outLines().value(0), c.usage) << what;
        QStringList described;
        for (const QString& line : run.outLines()) {
            // Cuts the option and its value out of a description line: mid(2) removes the indent,
            // and section() stops at the next double blank. "  --add MESSAGE    text" gives "--add
            // MESSAGE", the single blank inside being kept. Example lines are indented deeper,
            // have a blank in the third place and are passed over.
            if (line.startsWith(QStringLiteral("  -")))
                described.append(line.mid(2).section(QStringLiteral("  "), 0, 0));
        }
        // Compares whole lists, so an option missing, one too many or one out of order fails
        // alike.
        EXPECT_EQ(described, c.options) << what;
        // Each line is the whole help's, examples included.
        for (const QString& line : run.outLines().mid(1))
            EXPECT_TRUE(whole.contains(line)) << what << ": " << line.toStdString();
    }
    // Beside two commands there is no one part to show: the whole text.
    EXPECT_EQ(succeed(args({"--help", "--list", "--add"})).out, whole);
}

TEST_F(CommandLineTest, UsageErrorsEndWithStatusTwoAndOneLine) {
    // Some of these would be complete commands but for one word: "--add --json --time 08:00 A" has
    // all an item needs. The check for day files after the loop shows that such a line is refused
    // before anything is written.
    const QStringList cases[] = {
        args({"--bogus"}),
        args({"--list", "--add"}),
        args({"--json"}),
        args({"--purge-before"}), // its DATE is missing
        args({"--list", "--time", "08:00"}),
        args({"--add", "--json", "--time", "08:00", "A"}),
        args({"--purge-before", "2024-01-01", "EXTRA"}),
        args({"--add", "--time", "08:00", "CALL", "HOME"}),
        args({"--list", "2024-03-15", "2024-03-16"}),
        args({"STRAY"}),
        args({"--headless", "--list"}),
        args({"--headless", "STRAY"}),
        args({"--dry-run"}),
        args({"--export-ics", "-", "--dry-run"}),
        args({"--import-ics"}), // its FILE is missing
    };
    for (const QStringList& arguments : cases) {
        const ProgramRun run = runProgram(arguments);
        const std::string what = arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 2) << what;
        // A single line means the error is not followed by the help text.
        EXPECT_EQ(run.errLines().size(), 1) << what << "\n" << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("tamsel-quorvane: "))) << what;
        EXPECT_EQ(run.out, QString()) << what;
    }
    EXPECT_TRUE(dayFiles().isEmpty());

    // The option at fault is named as it was typed.
    const struct {
        QStringList arguments;
        const char* named;
    } named[] = {
        {args({"--bogus"}), "unknown option --bogus"},
        {args({"--list", "--bogus=1"}), "unknown option --bogus"},
        {args({"-z", "--list"}), "unknown option -z"},
        {args({"--json"}), "--json goes with --list"},
        {args({"--dry-run"}), "--dry-run goes with --import-ics"},
        // A word or value left out is a usage error, whichever command misses it.
        {args({"--add", "--time", "08:00"}), "--add needs a MESSAGE"},
        {args({"--remove", "--time", "08:00"}), "--remove needs a MESSAGE"},
        {args({"--send"}), "--send needs a MESSAGE"},
        {args({"--dial-plan"}), "--dial-plan needs a MESSAGE"},
        {args({"--list", "--date"}), "--date needs a DATE"},
        {args({"--get"}), "--get needs a KEY"},
        {args({"--set", "sms.pin"}), "--set sms.pin needs a VALUE"},
        // Several commands, or options without theirs, are named in the order --help has them.
        {args({"--send", "HI", "--list"}), "one command at a time, not --list and --send"},
        {args({"--get", "channel", "--import-ics", "a.ics", "--dial-plan", "HI"}),
         "one command at a time, not --dial-plan and --import-ics and --get"},
        {args({"--list-settings", "--headless", "--purge-before", "2024-01-01"}),
         "one command at a time, not --purge-before and --list-settings and --headless"},
        {args({"--channel", "tap", "--dry-run", "--kind", "weekly"}),
         "--kind goes with --add and --remove: no command given"},
        {args({"--channel", "tap", "--replace-unknown"}),
         "--replace-unknown goes with --import-ics: no command given"},
    };
    // Looks for a part of the message only, so the wording around it may change. What is held
    // fixed is the option's name, the commands it goes with and the order in which they are named.
    for (const auto& c : named) {
        const ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.exitCode, 2) << c.named;
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.named))) << run.err.toStdString();
    }
}

// Status 1 is for a value that is there but cannot be used. An empty MESSAGE ("") ends here, while
// a MESSAGE left out altogether ends with status 2. The time differs: leaving out --time and
// giving it empty are both answered with "Time cannot be blank."
TEST_F(CommandLineTest, RefusedInputEndsWithStatusOneNamingTheFieldAndTheReason) {
    // Gives the two --remove cases a near miss: one asks for a message one letter longer, the
    // other for the right text under the weekly kind. Without this record they would only show
    // that nothing can be removed from nothing.
    TempFolders::writeFile(path(QStringLiteral("20240315.pdt")), record("08:30", "CALL HOME"));
    struct Case {
        QStringList arguments;
        const char* error; // the whole line on standard error
    };
    // Character positions count from 1 in the text as typed, leading blanks included: in " it's"
    // the apostrophe is character 4, after the blank, i and t. Trimming before counting would give
    // 3.
    const Case cases[] = {
        {args({"--add", "--date", "2024-02-30", "--time", "08:00", "A"}),
         R"(--date: "2024-02-30" is not a date: use YYYY-MM-DD)"},
        {args({"--add", "--date", "15/03/2024", "--time", "08:00", "A"}),
         R"(--date: "15/03/2024" is not a date: use YYYY-MM-DD)"},
        {args({"--list", "2024-3-15"}), R"(DATE: "2024-3-15" is not a date: use YYYY-MM-DD)"},
        {args({"--purge-before", "yesterday"}),
         R"(--purge-before: "yesterday" is not a date: use YYYY-MM-DD)"},
        {args({"--add", "--date", "2024-03-15", "--time", "25:00", "A"}),
         R"(--time: Invalid Time! ("25:00" is not a time of day))"},
        {args({"--add", "--time", "12:60", "A"}),
         R"(--time: Invalid Time! ("12:60" is not a time of day))"},
        {args({"--add", "--time", "830", "A"}),
         R"(--time: Invalid Time! ("830" is not a time of day))"},
        {args({"--add", "--time", "", "A"}), "--time: Time cannot be blank."},
        {args({"--add", "A"}), "--time: Time cannot be blank."},
        {args({"--add", "--time", "08:00", ""}), "MESSAGE: Message cannot be blank."},
        {args({"--add", "--time", "08:00", "   "}), "MESSAGE: Message cannot be blank."},
        {args({"--add", "--time", "08:00", "CALL, HOME"}),
         R"(MESSAGE: "," (character 5) cannot be part of a message: use A-Z, 0-9, the blank and $ % & - . ?)"},
        {args({"--add", "--time", "08:00", " it's"}),
         R"(MESSAGE: "'" (character 4) cannot be part of a message: use A-Z, 0-9, the blank and $ % & - . ?)"},
        {args({"--add", "--kind", "daily", "--time", "08:00", "A"}),
         R"(--kind: "daily" is not a kind: use once, weekly, monthly, yearly)"},
        {args({"--remove", "--date", "2024-03-15", "--time", "08:30", "CALL HOMES"}),
         R"(--remove: no once item at 08:30 with the message "CALL HOMES" in )"},
        {args({"--remove", "--date", "2024-03-15", "--time", "08:30", "--kind", "weekly",
               "CALL HOME"}),
         R"(--remove: no weekly item at 08:30 with the message "CALL HOME" in )"},
        {args({"--dial-plan", "A*B"}),
         R"(--dial-plan: "*" (character 2) cannot be part of a message: use A-Z, 0-9, the blank and $ % & - . ?)"},
        {args({"--send", " "}), "--send: Message cannot be blank."},
    };
    for (const Case& c : cases) {
        const ProgramRun run = runProgram(c.arguments);
        const std::string what = c.arguments.join(u' ').toStdString();
        EXPECT_EQ(run.exitCode, 1) << what;
        // An ASSERT ends the whole test at the first wrong line count, so the later cases are then
        // not tried.
        ASSERT_EQ(run.errLines().size(), 1) << what << "\n" << run.err.toStdString();
        // Only the start is compared. The --remove texts break off after "in ", and what the
        // program prints behind that is left open.
        EXPECT_TRUE(
            run.err.startsWith(QStringLiteral("tamsel-quorvane: ") + QString::fromUtf8(c.error)))
            << what << "\n"
            << run.err.toStdString();
        EXPECT_EQ(run.out, QString()) << what;
    }
    // Nothing was written or taken away.
    EXPECT_EQ(dayFiles(), QStringList{"20240315.pdt"});
    // Compares the bytes as well as the name, so a failed --remove that rewrote the file would be
    // noticed.
    EXPECT_EQ(read("20240315.pdt"), record("08:30", "CALL HOME"));
}

TEST_F(CommandLineTest, ItemsAddedOfTheFourKindsListInTheDayListsOrder) {
    // Friday 15 March 2024: each kind's file, each time as the dialog writes it.
    succeed(args({"--add", "--date", "2024-03-15", "--time", "9:00", "--kind", "once", "ONCE"}));
    succeed(args(
        {"--add", "--date", "2024-03-15", "--time", "07:30", "--kind", "weekly", "every friday"}));
    // Three things are normalised at once: the seconds are dropped (12:00:45 becomes 12:00), the
    // kind is accepted with a capital letter, and the blanks around the message are removed while
    // those inside it stay.
    succeed(args({"--add", "--date", "2024-03-15", "--time", "12:00:45", "--kind", "Monthly",
                  "  DAY 15 $%&-.?  "}));
    const ProgramRun added = succeed(args(
        {"--add", "--date", "2024-03-15", "--time", "8:00AM", "--kind", "yearly", "BIRTHDAY"}));
    EXPECT_EQ(added.out, QStringLiteral("Added to 0315.pdt: 08:00 BIRTHDAY\n"));

    // The one date gives four file names: 20240315 for once, the weekday for weekly, Day_15 for
    // monthly and 0315 for yearly. The time is stored with two digits for the hour, so 9:00 is
    // kept as 09:00.
    EXPECT_EQ(read("20240315.pdt"), record("09:00", "ONCE"));
    EXPECT_EQ(read("Fridays.pdt"), record("07:30", "EVERY FRIDAY"));
    EXPECT_EQ(read("Day_15.pdt"), record("12:00", "DAY 15 $%&-.?"));
    EXPECT_EQ(read("0315.pdt"), record("08:00", "BIRTHDAY"));

    // The order is by time across the four files, not by kind or by the order of adding: 07:30,
    // 08:00, 09:00, 12:00.
    EXPECT_EQ(succeed(args({"--list", "2024-03-15"})).outLines(),
              (QStringList{"weekly   07:30  EVERY FRIDAY", "yearly   08:00  BIRTHDAY",
                           "once     09:00  ONCE", "monthly  12:00  DAY 15 $%&-.?"}));
    // The next Friday has the weekly item only; the next year's 15 March the
    // monthly and yearly ones.
    EXPECT_EQ(succeed(args({"--list", "2024-03-22"})).outLines(),
              QStringList{"weekly   07:30  EVERY FRIDAY"});
    // 15 March 2025 is a Saturday, so Fridays.pdt no longer applies, and the once file belongs to
    // 2024 alone.
    EXPECT_EQ(succeed(args({"--list", "2025-03-15"})).outLines(),
              (QStringList{"yearly   08:00  BIRTHDAY", "monthly  12:00  DAY 15 $%&-.?"}));
    EXPECT_EQ(succeed(args({"--list", "2024-03-16"})).out, QString());

    const ProgramRun json = succeed(args({"--list", "--json", "2024-03-15"}));
    const QJsonArray items = QJsonDocument::fromJson(json.out.toUtf8()).array();
    // Output that is not valid JSON parses to an empty array, so this check catches that too. It
    // is an ASSERT because the indexes below need the four items.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items.at(0).toObject(),
              (QJsonObject{{"kind", "weekly"}, {"time", "07:30"}, {"message", "EVERY FRIDAY"}}));
    EXPECT_EQ(items.at(3).toObject(),
              (QJsonObject{{"kind", "monthly"}, {"time", "12:00"}, {"message", "DAY 15 $%&-.?"}}));
    // An empty day is still a JSON document, unlike the plain listing, which prints nothing at
    // all. The DATE may also stand before --json.
    EXPECT_EQ(succeed(args({"--list", "2024-03-16", "--json"})).out, QStringLiteral("[]\n"));
}

TEST_F(CommandLineTest, ListAsJsonIsWhatOneWholeDocumentWouldWrite) {
    // Hand-made files hold what the New Item dialog refuses: quotes, a
    // backslash, a tab, a control character, a Latin-1 letter, a time that is
    // no time of day. The array written item by item must be, byte for byte,
    // the one whole document of the same items.
    TempFolders::writeFile(path(QStringLiteral("20240315.pdt")),
                           "\"07:00\",\"C:\\TEMP\tTAB\"\r\n"
                           "\"09:30\",SAY \"HI\" /\x01\xE9\r\n"
                           "\"noon\",\"NOT A TIME\"\r\n");
    TempFolders::writeFile(path(QStringLiteral("Fridays.pdt")), record("08:00", "WEEKLY"));
    // The order of the pairs here does not reach the output: QJsonObject keeps its keys sorted, so
    // an item is written as kind, message, time. Code that writes items one by one has to keep
    // that order to match.
    const auto item = [](const char* kind, const char* time, const QString& message) {
        return QJsonObject{{"kind", kind}, {"time", time}, {"message", message}};
    };
    // The weekly item falls between the two once items because the files are merged by time, and
    // "noon" comes after the real times. The second once record has no quotes around its message,
    // so the quotes inside it are part of the text.
    const QJsonArray expected = {
        item("once", "07:00", QStringLiteral("C:\\TEMP\tTAB")),
        item("weekly", "08:00", QStringLiteral("WEEKLY")),
        item("once", "09:30", QStringLiteral("SAY \"HI\" /\x01") + QChar(0xE9)),
        item("once", "noon", QStringLiteral("NOT A TIME")),
    };
    // The byte E9 of the file is one Latin-1 letter and leaves as the two bytes C3 A9 in UTF-8.
    // Compact JSON has no line end of its own, so the newline the program prints is added to the
    // expected text.
    EXPECT_EQ(succeed(args({"--list", "--json", "2024-03-15"})).out,
              QString::fromUtf8(QJsonDocument(expected).toJson(QJsonDocument::Compact)) + u'\n');
}

TEST_F(CommandLineTest, AddAndListWithoutADateWorkOnToday) {
    // The "--" is needed because the message starts with a dash; without it "-5 DEGREES" would be
    // taken for an option.
    succeed(args({"--add", "--time", "20:30", "--", "-5 DEGREES"}));
    // With neither --date nor --kind given, the item goes to the once file of the current day,
    // whose name is the date as eight digits.
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    EXPECT_EQ(TempFolders::readFile(path(today + QStringLiteral(".pdt"))),
              record("20:30", "-5 DEGREES"));
    EXPECT_EQ(succeed(args({"--list"})).outLines(), QStringList{"once     20:30  -5 DEGREES"});
}

TEST_F(CommandLineTest, RemoveTakesEveryMatchingRecordOfTheKindsFile) {
    // The two equal records stand on either side of another one, so a removal that stops at the
    // first match, or takes only neighbours, leaves one behind and fails.
    TempFolders::writeFile(path(QStringLiteral("Fridays.pdt")), record("07:30", "RUN") +
                                                                    record("08:00", "KEEP") +
                                                                    record("07:30", "RUN"));
    // The date only selects the file: 22 March 2024 is a Friday, hence Fridays.pdt. The time and
    // message are normalised as for --add, so "7:30" and "run" match the stored 07:30 RUN.
    const ProgramRun removed = succeed(
        args({"--remove", "--date", "2024-03-22", "--time", "7:30", "--kind", "weekly", "run"}));
    EXPECT_EQ(removed.out, QStringLiteral("Removed from Fridays.pdt: 07:30 RUN (2 records)\n"));
    EXPECT_EQ(read("Fridays.pdt"), record("08:00", "KEEP"));

    succeed(
        args({"--remove", "--date", "2024-03-15", "--time", "08:00", "--kind", "weekly", "KEEP"}));
    // The last record gone leaves an empty file, as the Delete command does.
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("Fridays.pdt"))));
    EXPECT_EQ(read("Fridays.pdt"), QByteArray());
    EXPECT_EQ(succeed(args({"--list", "2024-03-15"})).out, QString());
}

TEST_F(CommandLineTest, PurgeDeletesTheOnceFilesBeforeTheDateAndPrintsEach) {
    // 20240315.pdt lies exactly on the bound and has to stay, because the purge takes earlier
    // dates only. 1225.pdt and 0101.pdt are yearly files: their four digits must not be read as a
    // past date.
    for (const char* name : {"20240314.pdt", "20231231.pdt", "20240315.pdt", "20240316.pdt",
                             "Mondays.pdt", "Day_1.pdt", "1225.pdt", "0101.pdt", "Temp.pdt"})
        TempFolders::writeFile(path(QString::fromLatin1(name)), record("08:00", "A"));
    const ProgramRun run = succeed(args({"--purge-before", "2024-03-15"}));
    // Whole paths are printed, the oldest first, although 20240314.pdt was written before
    // 20231231.pdt.
    EXPECT_EQ(run.outLines(), (QStringList{path(QStringLiteral("20231231.pdt")),
                                           path(QStringLiteral("20240314.pdt"))}));
    QStringList left = dayFiles();
    // Sorted here so that the comparison does not depend on how QDir orders names.
    left.sort();
    EXPECT_EQ(left, (QStringList{"0101.pdt", "1225.pdt", "20240315.pdt", "20240316.pdt",
                                 "Day_1.pdt", "Mondays.pdt", "Temp.pdt"}));
    // Nothing older left: nothing to print.
    EXPECT_EQ(succeed(args({"--purge-before", "2024-03-15"})).out, QString());
}

TEST_F(CommandLineTest, DialPlanPrintsTheCommandsOfThePageAndSendsNothing) {
    storeMixedMessageSettings(folders);
    // The port leads to a device that does not exist, so a plan that tried to open the modem would
    // fail instead of printing.
    mapPort(QStringLiteral("/nonexistent/modem"), 1);
    QStringList expected;
    // Appends a backslash and the letter r, two characters: the plan shows the carriage return
    // that ends a command in escaped form.
    for (const QString& command : MixedMessageCommands)
        expected.append(command + QStringLiteral("\\r"));
    EXPECT_EQ(succeed(args({"--dial-plan", "HI 5 A"})).outLines(), expected);
    // Lower case is raised as in the message boxes; the encoding ignores case anyway.
    EXPECT_EQ(succeed(args({"--dial-plan", "hi 5 a"})).outLines(), expected);
}

TEST_F(CommandLineTest, DialPlanAndSendRefuseIncompleteSettings) {
    // With nothing stored, the two commands stop at different settings: the plan at the paging
    // sequence, the send at the COM port. The texts are compared from the end, so what precedes
    // the setting's name is not fixed here.
    const ProgramRun plan = runProgram(args({"--dial-plan", "HI"}));
    EXPECT_EQ(plan.exitCode, 1);
    EXPECT_TRUE(plan.err.endsWith(
        QStringLiteral("PageSequence: Paging Sequence cannot be blank. (set it in the Setting "
                       "dialog, or with --set paging-sequence VALUE)\n")))
        << plan.err.toStdString();
    const ProgramRun send = runProgram(args({"--send", "HI"}));
    EXPECT_EQ(send.exitCode, 1);
    EXPECT_TRUE(send.err.endsWith(
        QStringLiteral("COMPort: Modem COM Port cannot be blank. (set it in the Setting dialog, "
                       "or with --set com-port VALUE)\n")))
        << send.err.toStdString();

    // The COM port is still blank at this point, yet the plan gets as far as looking for <M> in
    // the sequence: a blank port does not hold up a plan.
    storeUserValues({{QStringLiteral("PageSequence"), QStringLiteral("ATDT12345")}});
    const ProgramRun noPlace = runProgram(args({"--dial-plan", "HI"}));
    EXPECT_EQ(noPlace.exitCode, 1);
    EXPECT_TRUE(noPlace.err.contains(
        QStringLiteral("PageSequence: there is no \"<M>\" for the message in \"ATDT12345\"")))
        << noPlace.err.toStdString();
}

TEST_F(CommandLineTest, AKeyMapThatCannotBeReadRefusesThePlan) {
    storeMixedMessageSettings(folders);
    // The file has to go first, since mkdir() cannot create a folder under a name already in use.
    QFile::remove(path(QStringLiteral("KeyMap.dat")));
    // A folder in its place: there, but no file to read (nor to replace).
    QDir(folders.programFolder()).mkdir(QStringLiteral("KeyMap.dat"));
    // The refusal must be the same for both values of NoMessages, so neither of them may let the
    // plan go ahead without the key map.
    for (const char* noMessages : {"0", "1"}) {
        storeUserValues({{QStringLiteral("NoMessages"), QString::fromLatin1(noMessages)}});
        const ProgramRun run = runProgram(args({"--dial-plan", "HI"}));
        EXPECT_EQ(run.exitCode, 1) << noMessages;
        // No part of a plan may appear before the error, or a script reading standard output could
        // take it for a whole one.
        EXPECT_EQ(run.out, QString()) << noMessages;
        ASSERT_EQ(run.errLines().size(), 1) << noMessages << run.err.toStdString();
        EXPECT_TRUE(run.err.startsWith(QStringLiteral("tamsel-quorvane: KeyMap.dat: ")))
            << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(QStringLiteral("Unable to access "))) << run.err.toStdString();
    }
}

TEST_F(CommandLineTest, ItemsGoOutAsICalendarAndComeBackInOnceThroughFilesAndStandardStreams) {
    // What --add prints of each item is what the import prints of it.
    const QString addedWeekly = succeed(args({"--add", "--date", "2024-03-15", "--time", "08:30",
                                              "--kind", "weekly", "CALL HOME"}))
                                    .out.trimmed();
    const QString one = QDir(folders.root()).filePath(QStringLiteral("one.ics"));
    EXPECT_EQ(succeed(args({"--export-ics"}) << one).outLines(),
              QStringList{QStringLiteral("Exported 1 item to ") + one});
    const QString addedYearly = succeed(args({"--add", "--date", "2024-02-29", "--time", "0:00",
                                              "--kind", "yearly", "LEAP"}))
                                    .out.trimmed();
    EXPECT_EQ(addedYearly, QStringLiteral("Added to 0229.pdt: 00:00 LEAP"));
    // Keeps the bytes of both files before they are deleted below, to compare with what the import
    // writes in their place.
    const QMap<QString, QByteArray> before = {{QStringLiteral("Fridays.pdt"), read("Fridays.pdt")},
                                              {QStringLiteral("0229.pdt"), read("0229.pdt")}};
    const QString file = QDir(folders.root()).filePath(QStringLiteral("items.ics"));
    EXPECT_EQ(succeed(args({"--export-ics"}) << file).outLines(),
              QStringList{QStringLiteral("Exported 2 items to ") + file});
    const QByteArray exported = TempFolders::readFile(file);
    EXPECT_TRUE(exported.startsWith("BEGIN:VCALENDAR\r\n"));
    for (const QString& name : dayFiles())
        QFile::remove(path(name));

    // A dry run lists and writes nothing; the import from standard input writes.
    EXPECT_EQ(succeed(args({"--import-ics"}) << file << QStringLiteral("--dry-run")).outLines(),
              QStringList({QStringLiteral("Would add to 0229.pdt: 00:00 LEAP"),
                           QStringLiteral("Would add to Fridays.pdt: 08:30 CALL HOME"),
                           QStringLiteral("2 to add, 0 to skip; nothing written")}));
    EXPECT_TRUE(dayFiles().isEmpty());
    // Feeds the exported bytes to the program's standard input, which "-" stands for.
    const ProgramRun imported = runProgram(args({"--import-ics", "-"}), 20000, exported);
    EXPECT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    // The lines are the very ones --add printed, so the two commands must word a stored item
    // alike. LEAP comes first although it was added second, the same order as in the dry run.
    EXPECT_EQ(imported.outLines(),
              QStringList({addedYearly, addedWeekly, QStringLiteral("2 added, 0 skipped")}));
    for (const auto& [name, bytes] : before.asKeyValueRange())
        EXPECT_EQ(TempFolders::readFile(path(name)), bytes) << name.toStdString();

    // Standard output carries the same calendar; a second import adds nothing.
    EXPECT_EQ(succeed(args({"--export-ics", "-"})).out.count(QStringLiteral("BEGIN:VEVENT")), 2);
    // The calendar carries dates in 2000, not the 2024 dates given to --add: Fridays.pdt and
    // 0229.pdt record no year. Both dates fit their files, since 7 January 2000 was a Friday and
    // 2000 had a 29 February.
    EXPECT_EQ(succeed(args({"--import-ics"}) << file).outLines(),
              QStringList({QStringLiteral("Skipped \"LEAP\" 2000-02-29 00:00: already in 0229.pdt"),
                           QStringLiteral("Skipped \"CALL HOME\" 2000-01-07 08:30: already in "
                                          "Fridays.pdt"),
                           QStringLiteral("0 added, 2 skipped")}));
}

// A calendar from standard input is held to the bound a file is held to:
// one larger is refused as a whole, nothing written.
TEST_F(CommandLineTest, ACalendarFromStandardInputLargerThanTheBoundIsRefused) {
    // Standard input from a file: 64 MiB written through a pipe by the test
    // itself would only measure the test.
    const QString file = folders.root() + QStringLiteral("/large.ics");
    {
        // The inner block ends the life of the QFile, which flushes and closes it before the
        // program reads the same file.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n");
        // Makes the whole file, header included, 67,108,928 bytes long: 64 more than the 64 MiB
        // bound, so it is refused for its size by a small margin.
        ASSERT_TRUE(out.resize(64 * 1024 * 1024 + 64)); // the rest reads as NUL bytes
    }
    QProcess process;
    process.setProcessEnvironment(environmentWithoutDisplay());
    process.setStandardInputFile(file);
    process.start(QStringLiteral(TQ_CLI_PROGRAM), args({"--import-ics", "-"}));
    // The exit code and the error text mean nothing until the process has ended, so a timeout
    // stops the test here.
    ASSERT_TRUE(process.waitForFinished(60000));
    EXPECT_EQ(process.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()),
              QStringLiteral("tamsel-quorvane: --import-ics: -: larger than 64 MiB, more than "
                             "any calendar of pages\n"));
    EXPECT_TRUE(dayFiles().isEmpty());
}

// A day file written by hand may hold anything in a message: the listing
// shows each item on one line, its control characters escaped.
TEST_F(CommandLineTest, ListShowsControlCharactersOfHandMadeRecordsEscaped) {
    // The literal is split before END because a hex escape takes in every hex digit that follows:
    // "\x85E" would be read as one escape and not as the byte 85 and an E.
    TempFolders::writeFile(folders.programFolder() + QStringLiteral("/20240315.pdt"),
                           "\"12:00\",\"HI\x03\x1b[2J\x08\x85"
                           "END\"\r\n");
    const ProgramRun run = succeed(args({"--list", "2024-03-15"}));
    // Only the control characters are replaced, the byte 85 among them. The "[2J" after the escape
    // character is printable and stays as it is, harmless to a terminal without the escape before
    // it.
    EXPECT_EQ(run.out, QStringLiteral("once     12:00  HI\\x03\\x1b[2J\\x08\\x85END\n"));
}
