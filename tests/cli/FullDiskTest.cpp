// Edits on a full disk: the program's folder is a small file system of its
// own (a tmpfs mounted in a private mount namespace by unshare), filled up
// before the program runs.

#include "tests/cli/ProgramRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QProcess>
#include <gtest/gtest.h>

// Runs the command-line program on a tmpfs with no free page and checks that adding, removing and
// starting a new day each fail with the system's reason. A shell script does the work inside the
// private namespace, where the mount covers the program's folder. The test process can't see that
// mount, so statuses, messages and the day file's copy come back through files in the root folder,
// outside it.
TEST(FullDiskTest, AddAndRemoveFailWithTheReasonAndLeaveTheFileAsItWas) {
    // -r maps the user to root inside the namespace, which an ordinary user needs in order to
    // mount. The result is also nonzero when unshare itself can't be started, so the test is
    // skipped there too.
    if (QProcess::execute(QStringLiteral("unshare"),
                          {QStringLiteral("-rm"), QStringLiteral("true")}) != 0)
        GTEST_SKIP() << "no private mount namespace here (unshare -rm)";

    TempFolders folders;
    const QString program = folders.programFolder();
    // A day file of exactly one page (4096 bytes), so any record more needs another.
    QByteArray day;
    for (int n = 0; day.size() < 4000; ++n)
        day += RecordFormat::encode(QStringLiteral("08:00"), QStringLiteral("ITEM %1").arg(n));
    // A record takes 12 bytes beside its text. The loop stops at 4010 bytes, so 70 X after the 4
    // letters of LAST give a text of 74 and a record of 86: 4010 + 86 = 4096.
    const QString last = QStringLiteral("LAST") + QString(4096 - day.size() - 12 - 4, u'X');
    day += RecordFormat::encode(QStringLiteral("09:00"), last);
    ASSERT_EQ(day.size(), 4096);
    const QString saved = folders.root() + QStringLiteral("/day.pdt");
    TempFolders::writeFile(saved, day);

    // The day file must get its page before dd takes the rest. dd ends with an error once the disk
    // is full, and the script carries on. after.pdt is copied after both edits, so one comparison
    // covers the two.
    const QString script = QStringLiteral(R"(
        mount -t tmpfs -o size=64k tmpfs "$DIR" || exit 90
        cp "$SAVED" "$DIR/20240315.pdt"
        dd if=/dev/zero of="$DIR/filler" bs=4096 2>/dev/null
        "$TQ" --add --date 2024-03-15 --time 10:00 NEW 2>"$OUT/add.err"; echo $? >"$OUT/add.status"
        "$TQ" --remove --date 2024-03-15 --time 09:00 "$LAST" 2>"$OUT/remove.err"
        echo $? >"$OUT/remove.status"
        cp "$DIR/20240315.pdt" "$OUT/after.pdt"
        "$TQ" --add --date 2024-03-16 --time 10:00 NEW 2>"$OUT/add-new.err"
        echo $? >"$OUT/add-new.status"
        ls -A "$DIR" >"$OUT/listing"
    )");
    QProcessEnvironment environment = environmentWithoutDisplay();
    environment.insert(QStringLiteral("TQ"), QStringLiteral(TQ_CLI_PROGRAM));
    environment.insert(QStringLiteral("DIR"), program);
    environment.insert(QStringLiteral("SAVED"), saved);
    environment.insert(QStringLiteral("OUT"), folders.root());
    environment.insert(QStringLiteral("LAST"), last);
    QProcess shell;
    shell.setProcessEnvironment(environment);
    shell.start(QStringLiteral("unshare"),
                {QStringLiteral("-rm"), QStringLiteral("sh"), QStringLiteral("-c"), script});
    ASSERT_TRUE(shell.waitForFinished(60000));
    // Only the mount line exits with 90; the program's own statuses travel in the .status files.
    if (shell.exitCode() == 90)
        GTEST_SKIP() << "tmpfs cannot be mounted here";

    const auto text = [&](const char* name) {
        return QString::fromUtf8(TempFolders::readFile(folders.root() + u'/' + QLatin1String(name)))
            .trimmed();
    };
    const QString dayPath = program + QStringLiteral("/20240315.pdt");
    EXPECT_EQ(text("add.status"), QStringLiteral("1"));
    EXPECT_EQ(text("add.err"),
              QStringLiteral("tamsel-quorvane: --add: %1: No space left on device").arg(dayPath));
    EXPECT_EQ(text("remove.status"), QStringLiteral("1"));
    EXPECT_TRUE(text("remove.err").contains(QStringLiteral("No space left on device")))
        << text("remove.err").toStdString();
    EXPECT_EQ(TempFolders::readFile(folders.root() + QStringLiteral("/after.pdt")), day);
    // The failed edits leave no litter: no new empty day file, no empty Temp.pdt.
    EXPECT_EQ(text("add-new.status"), QStringLiteral("1"));
    EXPECT_TRUE(text("add-new.err").contains(QStringLiteral("No space left on device")))
        << text("add-new.err").toStdString();
    const QStringList listing = text("listing").split(u'\n');
    EXPECT_FALSE(listing.contains(QStringLiteral("20240316.pdt"))) << text("listing").toStdString();
    EXPECT_FALSE(listing.contains(QStringLiteral("Temp.pdt"))) << text("listing").toStdString();
}
