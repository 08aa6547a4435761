#include "cli/CommandLine.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <gtest/gtest.h>

// The commands that only show something (the items, the dial plan, the
// settings, an export to standard output, the help and the version) leave
// every file and folder of the user as it was, on a first run as much as
// with settings and items stored.

namespace {

// Everything under the test's XDG folders: each entry's kind, permissions,
// time of last change and bytes.
QMap<QString, QString> snapshot(const QString& root) {
    QMap<QString, QString> entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString description =
            QStringLiteral("%1 %2 %3")
                .arg(info.isDir() ? QStringLiteral("folder") : QStringLiteral("file"))
                .arg(int(info.permissions()), 0, 16)
                .arg(info.lastModified().toMSecsSinceEpoch());
        if (info.isFile())
            description +=
                u' ' + QString::fromLatin1(TempFolders::readFile(info.filePath()).toHex());
        entries.insert(QDir(root).relativeFilePath(info.filePath()), description);
    }
    return entries;
}

enum class Stored { Nothing, SettingsWithoutKeyMap, SettingsAndItems };

void store(Stored stored, const TempFolders& folders) {
    if (stored == Stored::Nothing)
        return;
    storeMixedMessageSettings(folders);
    if (stored == Stored::SettingsWithoutKeyMap) {
        QFile::remove(folders.programFolder() + QStringLiteral("/KeyMap.dat"));
        return;
    }
    TempFolders::writeFile(folders.programFolder() + u'/' +
                               QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) +
                               QStringLiteral(".pdt"),
                           RecordFormat::encode(QStringLiteral("23:59"), QStringLiteral("HELLO")));
    QDir().mkpath(folders.stateFolder());
    TempFolders::writeFile(folders.stateFolder() + QStringLiteral("/page-log.jsonl"),
                           QByteArrayLiteral("{}\n"));
}

} // namespace

TEST(ReadOnlyCommands, CreateAndChangeNoFile) {
    const QStringList commands[] = {
        {QStringLiteral("--list")},
        {QStringLiteral("--list"), QStringLiteral("--json")},
        {QStringLiteral("--dial-plan"), QStringLiteral("HI 5 A")},
        {QStringLiteral("--get"), QStringLiteral("channel")},
        {QStringLiteral("--get"), QStringLiteral("launch-with-window")},
        {QStringLiteral("--list-settings")},
        {QStringLiteral("--list-recipients")},
        {QStringLiteral("--export-ics"), QStringLiteral("-")},
        {QStringLiteral("--help")},
        {QStringLiteral("--version")},
    };
    for (const Stored stored :
         {Stored::Nothing, Stored::SettingsWithoutKeyMap, Stored::SettingsAndItems}) {
        for (const QStringList& command : commands) {
            SCOPED_TRACE(command.join(u' ').toStdString() + " with stored state " +
                         std::to_string(int(stored)));
            const TempFolders folders;
            store(stored, folders);
            const QMap<QString, QString> before = snapshot(folders.root());
            const ProgramRun run = runProgram(command);
            ASSERT_TRUE(run.finished);
            // A dial plan without settings is refused; everything else succeeds.
            const bool refused =
                stored == Stored::Nothing && command.constFirst() == QStringLiteral("--dial-plan");
            EXPECT_EQ(run.exitCode, refused ? 1 : 0) << run.err.toStdString();
            EXPECT_EQ(snapshot(folders.root()), before);
        }
    }
}

// --help (or -h) anywhere after a command, where the command's own value or
// an option's value would stand included, shows that command's part of the
// help and does nothing else: no page tried, no file written, no setting
// changed, whatever else the arguments ask for.
TEST(ReadOnlyCommands, HelpAfterEveryCommandShowsItsHelpAndDoesNothingElse) {
    // A value of each kind as a user would give it.
    const QHash<QString, QString> samples = {{QStringLiteral("DATE"), QStringLiteral("2024-03-15")},
                                             {QStringLiteral("MESSAGE"), QStringLiteral("HELLO")},
                                             {QStringLiteral("FILE"), QStringLiteral("pager.ics")},
                                             {QStringLiteral("KEY"), QStringLiteral("com-port")},
                                             {QStringLiteral("VALUE"), QStringLiteral("2")},
                                             {QStringLiteral("TIME"), QStringLiteral("08:30")},
                                             {QStringLiteral("KIND"), QStringLiteral("weekly")},
                                             {QStringLiteral("CHANNEL"), QStringLiteral("sms")},
                                             {QStringLiteral("NAME"), QStringLiteral("DANA")},
                                             {QStringLiteral("MEMBER"), QStringLiteral("SAM")},
                                             {QStringLiteral("NAMES"), QStringLiteral("DANA;SAM")},
                                             {QStringLiteral("ADDRESS"), QStringLiteral("555/1")},
                                             {QStringLiteral("N"), QStringLiteral("2")}};
    const auto sample = [&samples](const QString& valueName) {
        EXPECT_TRUE(samples.contains(valueName)) << valueName.toStdString() << " has no sample";
        return samples.value(valueName);
    };
    const CommandTable& table = CommandLine::commands();
    const auto optionNamed = [](const QString& key) { return QStringLiteral("--") + key; };
    int commandsTried = 0;
    for (const CommandTable::Command& command : table.commands()) {
        const QString name = command.option.names.constLast();
        const QString dashed = optionNamed(name);
        // What it would take: its value, its options' values and its word.
        QStringList whole{dashed};
        if (!command.option.valueName.isEmpty())
            whole.append(sample(command.option.valueName));
        QList<QStringList> cases;
        for (const QString& option : command.options) {
            const CommandTable::Option* taken = table.option(option);
            ASSERT_NE(taken, nullptr) << option.toStdString();
            const QString& valueName = taken->valueName;
            // --help where this option's value would stand.
            if (!valueName.isEmpty()) {
                cases.append(whole + QStringList{optionNamed(option), QStringLiteral("--help")});
                whole.append({optionNamed(option), sample(valueName)});
            } else {
                whole.append(optionNamed(option));
            }
        }
        if (!command.word.isEmpty())
            whole.append(sample(command.word));
        cases.append(whole + QStringList{QStringLiteral("--help")});
        cases.append(QStringList{QStringLiteral("-h")} + whole);
        if (!command.option.valueName.isEmpty()) {
            // Where the command's own value would stand.
            cases.append({dashed, QStringLiteral("--help")});
            cases.append({dashed, QStringLiteral("-h")});
        }
        // The help of --help itself is the whole text.
        const QString expected =
            (name == QStringLiteral("help") ? CommandLine::helpText() : table.describe(name)) +
            (name == QStringLiteral("help") ? QStringLiteral("\n") : QString());
        for (const QStringList& arguments : cases) {
            SCOPED_TRACE(arguments.join(u' ').toStdString());
            const TempFolders folders;
            store(Stored::SettingsAndItems, folders);
            // A page tried would fail at once (and leave its record).
            mapPort(folders.root() + QStringLiteral("/no-modem"), 1);
            const QString work = folders.root() + QStringLiteral("/work");
            QDir().mkpath(work);
            const QMap<QString, QString> before = snapshot(folders.root());
            const ProgramRun run = runProgram(arguments, 20000, {}, work);
            ASSERT_TRUE(run.finished);
            EXPECT_EQ(run.exitCode, 0);
            EXPECT_EQ(run.err, QString());
            EXPECT_EQ(run.out, expected);
            EXPECT_EQ(snapshot(folders.root()), before);
        }
        ++commandsTried;
    }
    EXPECT_GE(commandsTried, 14);
}

// A value that is literally --help follows "--", as a message starting
// with "-" does: then it is the value.
TEST(ReadOnlyCommands, AValueThatIsLiterallyHelpFollowsTheDoubleDash) {
    const TempFolders folders;
    const QString work = folders.root() + QStringLiteral("/work");
    QDir().mkpath(work);
    const ProgramRun run =
        runProgram({QStringLiteral("--export-ics"), QStringLiteral("--"), QStringLiteral("--help")},
                   20000, {}, work);
    ASSERT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("Exported 0 items to --help\n"));
    EXPECT_TRUE(QFileInfo::exists(work + QStringLiteral("/--help")));
}
