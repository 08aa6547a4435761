#include "QtPrinters.h"
// The page log's file: its line format, its size limits, and what reading
// makes of a log a crash cut off.
#include "PageAttemptPrinter.h"
#include "ScriptedMessageBoxes.h"
#include "TempFolders.h"
#include "dispatch/PageLog.h"
#include "settings/SettingsState.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace {

PageAttempt attempt(int n, PageAttempt::Outcome outcome = PageAttempt::Outcome::Sent) {
    PageAttempt a;
    a.began = QDateTime(QDate(2026, 3, 16), QTime(9, 0)).addSecs(n);
    a.durationMs = 3200;
    a.origin = PageAttempt::Origin::Schedule;
    a.timeText = QStringLiteral("09:00");
    a.lateSeconds = n;
    a.message = QStringLiteral("PAGE %1").arg(n);
    a.comPort = QStringLiteral("1");
    a.device = QStringLiteral("/dev/ttyS0");
    a.outcome = outcome;
    return a;
}

// Every outcome there is: the switch names them all (a new one breaks the
// build here until it is added), so the loops over outcomes miss none.
bool isOutcome(PageAttempt::Outcome outcome) {
    switch (outcome) {
    case PageAttempt::Outcome::Sent:
    case PageAttempt::Outcome::NoAnswer:
    case PageAttempt::Outcome::ModemError:
    case PageAttempt::Outcome::HungUp:
    case PageAttempt::Outcome::PortUnavailable:
    case PageAttempt::Outcome::BadSequence:
    case PageAttempt::Outcome::BadKeyMap:
    case PageAttempt::Outcome::Busy:
    case PageAttempt::Outcome::Interrupted:
    case PageAttempt::Outcome::Missed:
    case PageAttempt::Outcome::NoConnection:
    case PageAttempt::Outcome::Rejected:
    case PageAttempt::Outcome::BadSetting:
        return true;
    }
    return false;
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

TEST_F(PageLogTest, RecordIsOneJsonLineOtherToolsCanRead) {
    PageAttempt a = attempt(41, PageAttempt::Outcome::NoAnswer);
    a.detail = QStringLiteral("no \"OK\" to \"AT\"\twithin\\30 seconds\r\n");
    const QByteArray line = PageLog::toLine(a);

    EXPECT_TRUE(line.endsWith('\n'));
    EXPECT_EQ(line.count('\n'), 1);
    const QJsonObject object = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(object.value(u"began").toString(), QStringLiteral("2026-03-16T09:00:41Z")); // TZ=UTC
    EXPECT_EQ(object.value(u"seconds").toDouble(), 3.2);
    EXPECT_EQ(object.value(u"origin").toString(), QStringLiteral("schedule"));
    EXPECT_EQ(object.value(u"time").toString(), QStringLiteral("09:00"));
    EXPECT_EQ(object.value(u"late").toInt(), 41);
    EXPECT_EQ(object.value(u"message").toString(), QStringLiteral("PAGE 41"));
    EXPECT_EQ(object.value(u"port").toString(), QStringLiteral("1"));
    EXPECT_EQ(object.value(u"device").toString(), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(object.value(u"outcome").toString(), QStringLiteral("no-answer"));
    EXPECT_EQ(object.value(u"detail").toString(), a.detail);
    EXPECT_EQ(PageLog::fromLine(line), a);

    // A test page has no lateness; every outcome has its name.
    PageAttempt test = attempt(0);
    test.origin = PageAttempt::Origin::Test;
    test.timeText.clear();
    test.lateSeconds.reset();
    QSet<QString> names;
    for (int value = 0; isOutcome(PageAttempt::Outcome(value)); ++value) {
        const auto outcome = PageAttempt::Outcome(value);
        test.outcome = outcome;
        EXPECT_FALSE(PageLog::outcomeName(outcome).isEmpty()) << value;
        names.insert(PageLog::outcomeName(outcome));
        EXPECT_EQ(names.size(), value + 1) << "two outcomes share the name of " << value;
        EXPECT_FALSE(PageLog::toLine(test).contains("\"late\""));
        EXPECT_EQ(PageLog::fromLine(PageLog::toLine(test)), test);
    }
}

// A page through the carrier's WCTP server: no COM port, the server for a
// device, and the carrier's tracking number kept and told.
TEST_F(PageLogTest, APageToTheCarriersServerKeepsItsTrackingNumber) {
    PageAttempt a = attempt(2);
    a.channel = DeliveryChannel::Wctp;
    a.comPort.clear();
    a.device = QStringLiteral("https://wctp.example.com/wctp");
    a.codes = QStringList{QStringLiteral("200")};
    a.trackingNumber = QStringLiteral("TRK \"7\"");
    const QByteArray line = PageLog::toLine(a);

    const QJsonObject object = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(object.value(u"channel").toString(), QStringLiteral("wctp"));
    EXPECT_EQ(object.value(u"port").toString(), QString());
    EXPECT_EQ(object.value(u"tracking").toString(), QStringLiteral("TRK \"7\""));
    EXPECT_EQ(PageLog::fromLine(line), a);
    EXPECT_EQ(PageLog::reasonText(a), QStringLiteral("Sent (tracking number TRK \"7\")"));
    a.trackingNumber.clear();
    EXPECT_FALSE(PageLog::toLine(a).contains("tracking"));
    EXPECT_EQ(PageLog::reasonText(a), QStringLiteral("Sent"));
}

TEST_F(PageLogTest, RecordsAreAppendedAndReadOldestFirst) {
    PageLog log = makeLog();
    int announced = 0;
    QObject::connect(&log, &PageLog::recorded, [&] { ++announced; });

    for (int n = 1; n <= 3; ++n)
        log.record(attempt(n));

    EXPECT_EQ(log.records(), (QList<PageAttempt>{attempt(1), attempt(2), attempt(3)}));
    EXPECT_EQ(fileBytes(log), PageLog::toLine(attempt(1)) + PageLog::toLine(attempt(2)) +
                                  PageLog::toLine(attempt(3)));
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
    const QByteArray whole = PageLog::toLine(attempt(2));
    {
        QFile file(log.filePath());
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(whole.left(whole.size() / 2));
    }
    EXPECT_EQ(log.records(), QList<PageAttempt>{attempt(1)});

    log.record(attempt(3));

    EXPECT_EQ(log.records(), (QList<PageAttempt>{attempt(1), attempt(3)}));
    EXPECT_TRUE(fileBytes(log).endsWith("\n" + PageLog::toLine(attempt(3))));
}

TEST_F(PageLogTest, LogAtItsLimitsKeepsTheNewestRecords) {
    const qint64 lineSize = PageLog::toLine(attempt(10)).size();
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

TEST_F(PageLogTest, LinesThatAreNoRecordsAreNotRead) {
    for (const QByteArray& line :
         {QByteArray(""), QByteArray("not json"), QByteArray("[1,2]"),
          QByteArray("{\"began\":\"yesterday\",\"outcome\":\"sent\"}"),
          QByteArray("{\"began\":\"2026-03-16T09:00:00Z\",\"outcome\":\"maybe\"}")}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(PageLog::fromLine(line).has_value());
    }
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
        EXPECT_TRUE(PageLog::fromLine(lines.at(i))) << lines.at(i).toStdString();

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

// The help document's page-log topic describes every field a record can
// have (a try again's "attempt" among them) and every outcome a record can
// end with, so the topic a user reads tells what the log holds.
TEST(PageLog, TheHelpDocumentDescribesEveryFieldAndOutcomeOfARecord) {
    QFile help(QStringLiteral(TQ_HELP_DOCUMENT));
    ASSERT_TRUE(help.open(QIODevice::ReadOnly));
    const QString document = QString::fromUtf8(help.readAll());
    const qsizetype topic = document.indexOf(QStringLiteral("name=\"page-log\""));
    ASSERT_GE(topic, 0);
    const QString pageLog =
        document.mid(topic, document.indexOf(QStringLiteral("<h2"), topic + 1) - topic);

    PageAttempt every = attempt(1, PageAttempt::Outcome::Rejected);
    every.date = QDate(2026, 3, 16);
    every.attempt = 2;
    every.codes = {QStringLiteral("+CME ERROR: 16")};
    every.trackingNumber = QStringLiteral("T1");
    const QJsonObject record = QJsonDocument::fromJson(PageLog::toLine(every)).object();
    ASSERT_FALSE(record.isEmpty());
    // The first cell of each row of the topic's table names its fields.
    QString fieldCells;
    for (const QString& line : pageLog.split(u'\n'))
        if (line.startsWith(QStringLiteral("<tr><td>")))
            fieldCells += line.section(QStringLiteral("</td>"), 0, 0);
    for (const QString& field : record.keys())
        EXPECT_TRUE(fieldCells.contains(QStringLiteral("<code>%1</code>").arg(field)))
            << field.toStdString() << " is not in the page log's table";
    for (int outcome = 0; isOutcome(PageAttempt::Outcome(outcome)); ++outcome) {
        const QString name =
            QJsonDocument::fromJson(PageLog::toLine(attempt(1, PageAttempt::Outcome(outcome))))
                .object()
                .value(QStringLiteral("outcome"))
                .toString();
        EXPECT_TRUE(pageLog.contains(QStringLiteral("<code>%1</code>").arg(name)))
            << name.toStdString() << " is not described";
    }
    // Retries are the schedule's: the log never says a failed page stays unsent.
    EXPECT_FALSE(pageLog.contains(QStringLiteral("not sent again")));
}
