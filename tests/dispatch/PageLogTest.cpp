#include "tests/support/QtPrinters.h"
// The page log's file: its records appended, its size limits, and what
// reading makes of a log a crash cut off.
#include "dispatch/PageLog.h"
#include "dispatch/PageRecordJson.h"
#include "settings/SettingsState.h"
#include "tests/dispatch/LoggedPage.h"
#include "tests/dispatch/PageAttemptPrinter.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"

#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

PageAttempt attempt(int n, PageAttempt::Outcome outcome = PageAttempt::Outcome::Sent) {
    return loggedPage(n, outcome);
}

class PageLogTest : public ::testing::Test {
protected:
    PageLog makeLog(PageLog::Limits limits = PageLog::Limits{}) {
        return PageLog(
            folder.path(), settings, boxes, [this](const QString& l) { errors << l; }, limits);
    }
    QByteArray fileBytes(const PageLog& log) const { return TempFolders::readFile(log.filePath()); }

    QTemporaryDir folder;
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    QStringList errors;
};

TEST_F(PageLogTest, RecordsAreAppendedAndReadOldestFirst) {
    PageLog log = makeLog();
    int announced = 0;
    QObject::connect(&log, &PageLog::recorded, [&] { ++announced; });

    for (int n = 1; n <= 3; ++n)
        log.record(attempt(n));

    EXPECT_EQ(log.records(), (QList<PageAttempt>{attempt(1), attempt(2), attempt(3)}));
    EXPECT_EQ(fileBytes(log), PageRecordJson::toLine(attempt(1)) +
                                  PageRecordJson::toLine(attempt(2)) +
                                  PageRecordJson::toLine(attempt(3)));
    EXPECT_EQ(announced, 3);
    EXPECT_FALSE(log.failureReported());
}

TEST_F(PageLogTest, LogInTheStateFolderIsCreatedWithTheFirstRecord) {
    TempFolders home;
    PageLog log(home.stateFolder(), settings, boxes);
    EXPECT_TRUE(home.stateFolder().startsWith(home.root() + QStringLiteral("/state/")));
    EXPECT_FALSE(QFile::exists(log.filePath()));

    log.record(attempt(1));

    EXPECT_EQ(log.filePath(),
              home.root() + QStringLiteral("/state/tamsel-quorvane/page-log.jsonl"));
    EXPECT_EQ(log.records().size(), 1);
}

// A crash while a record was written leaves its line cut off: reading
// passes over it, and the next record starts a line of its own.
TEST_F(PageLogTest, CutOffTailIsPassedOverAndTheNextRecordIsWhole) {
    PageLog log = makeLog();
    log.record(attempt(1));
    const QByteArray whole = PageRecordJson::toLine(attempt(2));
    {
        QFile file(log.filePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(whole.left(whole.size() / 2));
    }
    EXPECT_EQ(log.records(), QList<PageAttempt>{attempt(1)});

    log.record(attempt(3));

    EXPECT_EQ(log.records(), (QList<PageAttempt>{attempt(1), attempt(3)}));
    EXPECT_TRUE(fileBytes(log).endsWith("\n" + PageRecordJson::toLine(attempt(3))));
}

TEST_F(PageLogTest, LogAtItsLimitsKeepsTheNewestRecords) {
    const qint64 lineSize = PageRecordJson::toLine(attempt(10)).size();
    struct Case {
        const char* name;
        PageLog::Limits limits;
    };
    const Case cases[] = {
        {"records", {1000 * 1000, 20}},       // 20 records at most
        {"bytes", {20 * lineSize + 5, 1000}}, // 20 lines' worth of bytes
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(folder.filePath(PageLog::FileName));
        PageLog log = makeLog(c.limits);
        for (int n = 10; n < 30; ++n)
            log.record(attempt(n));
        ASSERT_EQ(log.records().size(), 20); // at the limit, nothing dropped yet

        log.record(attempt(30));

        // Three quarters of the limit are kept: the newest.
        const QList<PageAttempt> kept = log.records();
        ASSERT_EQ(kept.size(), 15);
        EXPECT_EQ(kept.first(), attempt(16));
        EXPECT_EQ(kept.last(), attempt(30));
        EXPECT_LE(QFileInfo(log.filePath()).size(), c.limits.maxBytes);
        EXPECT_FALSE(QFile::exists(log.filePath() + QStringLiteral(".new")));
        EXPECT_FALSE(log.failureReported());
    }
}

TEST_F(PageLogTest, ShorteningDropsACutOffLine) {
    PageLog log = makeLog({1000 * 1000, 4});
    log.record(attempt(1));
    {
        QFile file(log.filePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("{\"began\":\"2026-03-");
    }
    // The cut-off line counts as a line until the log is shortened at the
    // fourth record, which keeps three whole ones.
    for (int n = 2; n <= 5; ++n)
        log.record(attempt(n));

    EXPECT_EQ(log.records(), (QList<PageAttempt>{attempt(2), attempt(3), attempt(4), attempt(5)}));
    EXPECT_FALSE(fileBytes(log).contains("2026-03-\n"));
}

} // namespace

// Copies of the program recording at once, one trimming while the others
// append: each writer here has its own log object and open files, as a
// process of its own would.
TEST_F(PageLogTest, SeveralWritersAndTrimsKeepEveryLineWholeAndLoseNoNewRecord) {
    constexpr int Writers = 3, Each = 120;
    const PageLog::Limits small{4000, 40};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int w = 0; w < Writers; ++w) {
        threads.emplace_back(QThread::create([this, w, small] {
            PageLog log(
                folder.path(), settings, boxes, [](const QString&) {}, small);
            for (int n = 0; n < Each; ++n)
                log.record(attempt(w * 1000 + n));
        }));
        threads.back()->start();
    }
    for (auto& thread : threads)
        ASSERT_TRUE(thread->wait(60000));

    const PageLog log = makeLog(small);
    const QList<QByteArray> lines = fileBytes(log).split('\n');
    EXPECT_TRUE(lines.last().isEmpty()); // ends with a whole line
    for (qsizetype i = 0; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(PageRecordJson::fromLine(lines.at(i))) << lines.at(i).toStdString();

    // A trim keeps the newest lines, so what is left of each writer is the
    // end of what it wrote, without a gap; the very last record is always there.
    int writersLeft = 0;
    for (int w = 0; w < Writers; ++w) {
        QList<int> numbers;
        for (const PageAttempt& a : log.records())
            if (a.message.mid(5).toInt() / 1000 == w) // "PAGE <writer * 1000 + n>"
                numbers.append(a.message.mid(5).toInt() % 1000);
        if (numbers.isEmpty())
            continue;
        ++writersLeft;
        for (qsizetype i = 0; i < numbers.size(); ++i)
            EXPECT_EQ(numbers.at(i), Each - numbers.size() + i) << "writer " << w;
    }
    EXPECT_GE(writersLeft, 1);
    EXPECT_FALSE(QFile::exists(log.filePath() + QStringLiteral(".new")));
}
