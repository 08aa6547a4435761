/*
 * Checks the desktop entry that starts the program at login, from the quoting of its command to a
 * real launch. execValue() turns a program path into the text after "Exec=", and execArguments()
 * reads such text back into arguments. write(), command() and remove() work on the entry's file,
 * which TempFolders places in a temporary autostart folder. The last test hands a written entry to
 * the gio tool and needs it installed; otherwise it is skipped.
 */
#include "platform/registry/AutostartEntry.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

namespace {

// Two layers of escaping apply. Inside the quotes a backslash goes before a quote, dollar,
// backtick or backslash; then the file's string rules double each backslash. So a quote becomes
// two backslashes and a quote, and one backslash becomes four. A percent sign is doubled, and
// newline and tab become \n and \t.
TEST(AutostartEntry, ExecValueQuotesEveryPathAsOneArgument) {
    const struct {
        QString path;
        QString exec; // as it stands after "Exec=" in the file
    } cases[] = {
        {QStringLiteral("/usr/bin/tamsel-quorvane"),
         QStringLiteral("\"/usr/bin/tamsel-quorvane\"")},
        {QStringLiteral("/opt/My App/tq"), QStringLiteral("\"/opt/My App/tq\"")},
        {QStringLiteral("/a\"b"), QStringLiteral("\"/a\\\\\"b\"")},
        {QStringLiteral("/a\\b"), QStringLiteral("\"/a\\\\\\\\b\"")},
        {QStringLiteral("/a$HOME"), QStringLiteral("\"/a\\\\$HOME\"")},
        {QStringLiteral("/a`id`"), QStringLiteral("\"/a\\\\`id\\\\`\"")},
        {QStringLiteral("/50%u"), QStringLiteral("\"/50%%u\"")},
        {QStringLiteral("/x\ny"), QStringLiteral("\"/x\\ny\"")},
        {QStringLiteral("/x\ty;rm -rf ~&|<>'()*?#"),
         QStringLiteral("\"/x\\ty;rm -rf ~&|<>'()*?#\"")},
        {QStringLiteral("/h\u00e9/\u4e2d"), QStringLiteral("\"/h\u00e9/\u4e2d\"")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const auto exec = AutostartEntry::execValue(c.path);
        ASSERT_TRUE(exec.has_value());
        EXPECT_EQ(*exec, c.exec);
        // The way back must give one argument equal to the path, even where it holds blanks or
        // semicolons.
        EXPECT_EQ(AutostartEntry::execArguments(*exec), QStringList{c.path});
    }
    // A control character has no place in an entry.
    EXPECT_FALSE(AutostartEntry::execValue(QStringLiteral("/a\x01")).has_value());
}

TEST(AutostartEntry, ExecArgumentsOfOtherCommands) {
    // A run of blanks separates arguments once, while blanks inside quotes stay part of the
    // argument.
    EXPECT_EQ(AutostartEntry::execArguments(QStringLiteral("prog --x  \"a b\"")),
              (QStringList{QStringLiteral("prog"), QStringLiteral("--x"), QStringLiteral("a b")}));
    EXPECT_FALSE(AutostartEntry::execArguments(QStringLiteral("\"unclosed")).has_value());
    // The file layer turns the two backslashes into one, which leaves a backslash before q, no
    // valid escape within quotes.
    EXPECT_FALSE(AutostartEntry::execArguments(QStringLiteral("\"bad \\\\q\"")).has_value());
}

TEST(AutostartEntry, WriteMakesAValidEntryAndRemoveDeletesIt) {
    TempFolders folders;
    const AutostartEntry entry = AutostartEntry::forCurrentUser();
    EXPECT_EQ(entry.filePath(),
              folders.autostartFolder() + QStringLiteral("/tamsel-quorvane.desktop"));
    EXPECT_FALSE(entry.exists());
    EXPECT_TRUE(entry.remove()); // nothing to remove is no failure

    const QString program = QStringLiteral("/opt/My \"App\"/tq $x");
    ASSERT_TRUE(entry.write(program));
    EXPECT_TRUE(entry.exists());
    EXPECT_EQ(entry.command(), program);

    const QStringList lines =
        QString::fromUtf8(TempFolders::readFile(entry.filePath())).split(QLatin1Char('\n'));
    EXPECT_EQ(lines.first(), QStringLiteral("[Desktop Entry]"));
    for (const char* line : {"Type=Application", "Name=Tamsel Quorvane", "Terminal=false",
                             "X-GNOME-Autostart-enabled=true"})
        EXPECT_TRUE(lines.contains(QString::fromLatin1(line))) << line;
    EXPECT_TRUE(lines.contains(QStringLiteral("Exec=") + *AutostartEntry::execValue(program)));

    EXPECT_FALSE(entry.write(QString())); // an entry that runs nothing is refused
    // The refused write left the earlier entry as it was.
    EXPECT_EQ(entry.command(), program);

    EXPECT_TRUE(entry.remove());
    EXPECT_FALSE(entry.exists());
    EXPECT_EQ(entry.command(), QString());
}

// The desktop's own launcher runs the entry: the program at a path full of
// characters special to a shell is started, with no extra arguments, and
// nothing else runs. (The launcher refuses any program path holding a
// percent sign, however it is escaped, so none is used here.)
TEST(AutostartEntry, DesktopLauncherRunsExactlyTheProgram) {
    const QString gio = QStandardPaths::findExecutable(QStringLiteral("gio"));
    if (gio.isEmpty())
        GTEST_SKIP() << "gio is not installed";

    TempFolders folders;
    const QString dir = folders.root() + QStringLiteral("/odd $dir `x` \"q\" \\ ;&'");
    ASSERT_TRUE(QDir().mkpath(dir));
    // If the path were split at the semicolon by a shell, touch would create a file named
    // injected.
    const QString program = dir + QStringLiteral("/run me;touch injected");
    const QString marker = folders.root() + QStringLiteral("/ran");
    // The script writes its argument count to the marker, which proves both that it ran and what
    // it was given.
    TempFolders::writeFile(program, "#!/bin/sh\necho \"$#\" > \"" + marker.toUtf8() + "\"\n");
    QFile::setPermissions(program,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    const AutostartEntry entry = AutostartEntry::forCurrentUser();
    ASSERT_TRUE(entry.write(program));

    QProcess launch;
    launch.start(gio, {QStringLiteral("launch"), entry.filePath()});
    ASSERT_TRUE(launch.waitForFinished(20000));
    EXPECT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().constData();
    // The launcher may finish before the program has written, so the marker is polled for up to
    // 100 times 50 ms, about five seconds.
    for (int i = 0; i < 100 && TempFolders::readFile(marker).isEmpty(); ++i)
        QThread::msleep(50);
    EXPECT_EQ(TempFolders::readFile(marker), QByteArray("0\n"));
    // A stray touch would leave its file in the folder it ran in, so both the test's working
    // folder and the program's own are looked at.
    EXPECT_FALSE(QFileInfo::exists(QDir::currentPath() + QStringLiteral("/injected")));
    EXPECT_FALSE(QFileInfo::exists(dir + QStringLiteral("/injected")));
}

} // namespace
