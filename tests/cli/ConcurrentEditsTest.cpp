// Several copies of the program editing one data folder at once: real
// processes of the command-line modes (the driver, which runs them as the
// program's main does), each a shell loop of --add or --remove, started
// together on the temporary XDG folders of the test.

#include "schedule/RecordReader.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryFile>
#include <QThread>
#include <gtest/gtest.h>
#include <iostream>
#include <memory>

namespace {

const QString Program = QStringLiteral(TQ_CLI_DRIVER);

// A shell loop of program runs: each line of `commands` is one run's
// arguments. It prints one line per run, "ok <n>" or "refused <n>", so the
// test can compare what each run said with what the files hold. The loop
// reads its commands from a file, so it starts at once and runs beside the
// other loops (commands written to its standard input would reach it only
// once the test waits for this very loop, after the loops before it).
class CommandLoop {
public:
    explicit CommandLoop(const QStringList& commands) {
        QString script = QStringLiteral("n=0\nwhile IFS= read -r line; do n=$((n+1));\n"
                                        "  eval \"set -- $line\"\n"
                                        "  if \"$TQ\" \"$@\" >/dev/null 2>>\"$ERRORS\"; then\n"
                                        "    echo ok $n; else echo refused $n; fi\n"
                                        "done\n");
        QProcessEnvironment environment = environmentWithoutDisplay();
        environment.insert(QStringLiteral("TQ"), Program);
        m_errors.open();
        environment.insert(QStringLiteral("ERRORS"), m_errors.fileName());
        m_process.setProcessEnvironment(environment);
        m_commands.open();
        m_commands.write(commands.join(u'\n').toUtf8() + '\n');
        m_commands.flush();
        m_process.setStandardInputFile(m_commands.fileName());
        m_process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script});
    }

    // Waits for the loop and returns, by run number (1-based), whether each run succeeded.
    QList<bool> results() {
        m_process.waitForFinished(600000);
        QList<bool> ok;
        for (const QByteArray& line : m_process.readAllStandardOutput().split('\n'))
            if (!line.isEmpty())
                ok.append(line.startsWith("ok "));
        return ok;
    }
    QString errors() { return QString::fromUtf8(m_errors.readAll()); }

private:
    QTemporaryFile m_commands;
    QTemporaryFile m_errors;
    QProcess m_process;
};

QString itemArguments(const char* mode, const char* date, const char* kind, const QString& time,
                      const QString& message) {
    return QStringLiteral("%1 --date %2 --kind %3 --time %4 '%5'")
        .arg(QLatin1String(mode), QLatin1String(date), QLatin1String(kind), time, message);
}

QString timeOf(int n) {
    return QStringLiteral("%1:%2")
        .arg(n / 60 + 6, 2, 10, QLatin1Char('0'))
        .arg(n % 60, 2, 10, QLatin1Char('0'));
}

class ConcurrentEditsTest : public ::testing::Test {
protected:
    QString path(const char* name) const {
        return QDir(folders.programFolder()).filePath(QLatin1String(name));
    }
    // The records of a day file, (time, message) pairs in file order.
    QList<RecordReader::Record> records(const char* name) const {
        QList<RecordReader::Record> result;
        RecordReader reader(path(name));
        while (const auto record = reader.read())
            result.append(*record);
        return result;
    }
    TempFolders folders;
};

} // namespace

TEST_F(ConcurrentEditsTest, TwoCopiesRemovingFromTwoFilesEachTakeOnlyTheirOwnRecords) {
    constexpr int Count = 40;
    for (int round = 1; round <= 5; ++round) {
        QByteArray fridays, once;
        QStringList removeFridays, removeOnce;
        for (int n = 0; n < Count; ++n) {
            const QString weekly = QStringLiteral("WEEKLY %1").arg(n);
            const QString single = QStringLiteral("ONCE %1").arg(n);
            fridays += RecordFormat::encode(timeOf(n), weekly);
            once += RecordFormat::encode(timeOf(n), single);
            removeFridays << itemArguments("--remove", "2024-03-15", "weekly", timeOf(n), weekly);
            removeOnce << itemArguments("--remove", "2024-03-15", "once", timeOf(n), single);
        }
        TempFolders::writeFile(path("Fridays.pdt"), fridays);
        TempFolders::writeFile(path("20240315.pdt"), once);

        CommandLoop first(removeFridays), second(removeOnce);
        const QList<bool> firstOk = first.results(), secondOk = second.results();
        EXPECT_EQ(firstOk, QList<bool>(Count, true)) << "round " << round << "\n"
                                                     << first.errors().toStdString();
        EXPECT_EQ(secondOk, QList<bool>(Count, true)) << "round " << round << "\n"
                                                      << second.errors().toStdString();
        EXPECT_TRUE(records("Fridays.pdt").isEmpty()) << "round " << round;
        EXPECT_TRUE(records("20240315.pdt").isEmpty()) << "round " << round;
        EXPECT_TRUE(QFile::exists(path("Fridays.pdt")));
        EXPECT_TRUE(QFile::exists(path("20240315.pdt")));
        if (HasFailure())
            return;
    }
}

TEST_F(ConcurrentEditsTest, TwoCopiesAppendingToOneFileKeepEveryRecordOnce) {
    constexpr int Count = 40;
    QStringList a, b;
    for (int n = 0; n < Count; ++n) {
        a << itemArguments("--add", "2024-03-15", "once", timeOf(n), QStringLiteral("A %1").arg(n));
        b << itemArguments("--add", "2024-03-15", "once", timeOf(n), QStringLiteral("B %1").arg(n));
    }
    CommandLoop first(a), second(b);
    EXPECT_EQ(first.results(), QList<bool>(Count, true)) << first.errors().toStdString();
    EXPECT_EQ(second.results(), QList<bool>(Count, true)) << second.errors().toStdString();

    QMap<QString, int> seen;
    for (const auto& [time, message] : records("20240315.pdt"))
        ++seen[time + u' ' + message];
    EXPECT_EQ(seen.size(), 2 * Count);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << it.key().toStdString();
    EXPECT_FALSE(QFile::exists(path("Temp.pdt")));
}

// One loop adds items, the other adds and removes its own on the same
// file: what each run reported is what the file holds afterwards.
TEST_F(ConcurrentEditsTest, EveryRecordReportedAddedIsThereAndNoneReportedRefused) {
    constexpr int Count = 150;
    QStringList adds, churn;
    for (int n = 0; n < Count; ++n) {
        adds << itemArguments("--add", "2024-03-15", "once", timeOf(n),
                              QStringLiteral("KEEP %1").arg(n));
        const QString passing = QStringLiteral("PASSING %1").arg(n);
        churn << itemArguments("--add", "2024-03-15", "once", timeOf(n), passing)
              << itemArguments("--remove", "2024-03-15", "once", timeOf(n), passing);
    }
    CommandLoop keeper(adds), churner(churn);
    const QList<bool> kept = keeper.results(), churned = churner.results();
    ASSERT_EQ(kept.size(), Count);
    ASSERT_EQ(churned.size(), 2 * Count);

    QMap<QString, int> inFile;
    for (const auto& [time, message] : records("20240315.pdt"))
        ++inFile[message];
    for (int n = 0; n < Count; ++n) {
        const QString keep = QStringLiteral("KEEP %1").arg(n);
        EXPECT_EQ(inFile.value(keep), kept.at(n) ? 1 : 0) << keep.toStdString();
        // A passing item stays only when its add went through and its remove did not.
        const int passing = churned.at(2 * n) && !churned.at(2 * n + 1) ? 1 : 0;
        EXPECT_EQ(inFile.value(QStringLiteral("PASSING %1").arg(n)), passing) << n;
    }
    // Nothing here should have needed to give up waiting for the other copy.
    EXPECT_EQ(kept, QList<bool>(Count, true)) << keeper.errors().toStdString();
    EXPECT_EQ(churned, QList<bool>(2 * Count, true)) << churner.errors().toStdString();
}

// A copy killed at any instant of its edit leaves the old file or the new
// one, never a short one, and never a lock that holds the next edit back.
TEST_F(ConcurrentEditsTest, ACopyKilledMidEditLeavesTheOldOrTheNewFile) {
    QByteArray original;
    for (int n = 0; n < 400; ++n)
        original += RecordFormat::encode(timeOf(n), QStringLiteral("ITEM %1").arg(n));
    const QByteArray without =
        QByteArray(original).replace(RecordFormat::encode(timeOf(7), QStringLiteral("ITEM 7")), "");
    const QProcessEnvironment environment = environmentWithoutDisplay();

    QRandomGenerator random(20261216);
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 25; ++round) {
        TempFolders::writeFile(path("20240315.pdt"), original);
        QProcess process;
        process.setProcessEnvironment(environment);
        process.start(Program, {QStringLiteral("--remove"), QStringLiteral("--date"),
                                QStringLiteral("2024-03-15"), QStringLiteral("--time"), timeOf(7),
                                QStringLiteral("ITEM 7")});
        ASSERT_TRUE(process.waitForStarted());
        QThread::msleep(random.bounded(100));
        process.kill();
        process.waitForFinished();

        const QByteArray after = TempFolders::readFile(path("20240315.pdt"));
        EXPECT_TRUE(after == original || after == without)
            << "round " << round << ": " << after.size() << " bytes";
        (after == original ? sawOld : sawNew) += 1;
    }
    // The next edit goes through at once.
    const ProgramRun run =
        runProgram({QStringLiteral("--add"), QStringLiteral("--date"), QStringLiteral("2024-03-15"),
                    QStringLiteral("--time"), QStringLiteral("23:00"), QStringLiteral("AFTER")});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    std::cout << "killed before the rename: " << sawOld << ", after: " << sawNew << "\n";
}
