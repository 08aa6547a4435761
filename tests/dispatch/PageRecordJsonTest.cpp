#include "tests/support/QtPrinters.h"
// A page record as one JSON line: its fields, the names it uses, and the
// lines that are no record.
#include "dispatch/PageRecordJson.h"
#include "tests/dispatch/LoggedPage.h"
#include "tests/dispatch/PageAttemptPrinter.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <gtest/gtest.h>

namespace {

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

class PageRecordJsonTest : public ::testing::Test {
protected:
    static PageAttempt attempt(int n, PageAttempt::Outcome outcome = PageAttempt::Outcome::Sent) {
        return loggedPage(n, outcome);
    }
};

TEST_F(PageRecordJsonTest, RecordIsOneJsonLineOtherToolsCanRead) {
    PageAttempt a = attempt(41, PageAttempt::Outcome::NoAnswer);
    a.detail = QStringLiteral("no \"OK\" to \"AT\"\twithin\\30 seconds\r\n");
    const QByteArray line = PageRecordJson::toLine(a);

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
    EXPECT_EQ(PageRecordJson::fromLine(line), a);

    // A test page has no lateness; every outcome has its name.
    PageAttempt test = attempt(0);
    test.origin = PageAttempt::Origin::Test;
    test.timeText.clear();
    test.lateSeconds.reset();
    QSet<QString> names;
    for (int value = 0; isOutcome(PageAttempt::Outcome(value)); ++value) {
        const auto outcome = PageAttempt::Outcome(value);
        test.outcome = outcome;
        EXPECT_FALSE(PageRecordJson::outcomeName(outcome).isEmpty()) << value;
        names.insert(PageRecordJson::outcomeName(outcome));
        EXPECT_EQ(names.size(), value + 1) << "two outcomes share the name of " << value;
        EXPECT_FALSE(PageRecordJson::toLine(test).contains("\"late\""));
        EXPECT_EQ(PageRecordJson::fromLine(PageRecordJson::toLine(test)), test);
    }
}

// A page through the carrier's WCTP server: no COM port, the server for a
// device, and the carrier's tracking number kept.
TEST_F(PageRecordJsonTest, APageToTheCarriersServerKeepsItsTrackingNumber) {
    PageAttempt a = attempt(2);
    a.channel = DeliveryChannel::Wctp;
    a.comPort.clear();
    a.device = QStringLiteral("https://wctp.example.com/wctp");
    a.codes = QStringList{QStringLiteral("200")};
    a.trackingNumber = QStringLiteral("TRK \"7\"");
    const QByteArray line = PageRecordJson::toLine(a);

    const QJsonObject object = QJsonDocument::fromJson(line).object();
    EXPECT_EQ(object.value(u"channel").toString(), QStringLiteral("wctp"));
    EXPECT_EQ(object.value(u"port").toString(), QString());
    EXPECT_EQ(object.value(u"tracking").toString(), QStringLiteral("TRK \"7\""));
    EXPECT_EQ(PageRecordJson::fromLine(line), a);
    a.trackingNumber.clear();
    EXPECT_FALSE(PageRecordJson::toLine(a).contains("tracking"));
}

TEST_F(PageRecordJsonTest, LinesThatAreNoRecordsAreNotRead) {
    for (const QByteArray& line :
         {QByteArray(""), QByteArray("not json"), QByteArray("[1,2]"),
          QByteArray("{\"began\":\"yesterday\",\"outcome\":\"sent\"}"),
          QByteArray("{\"began\":\"2026-03-16T09:00:00Z\",\"outcome\":\"maybe\"}")}) {
        SCOPED_TRACE(line.toStdString());
        EXPECT_FALSE(PageRecordJson::fromLine(line).has_value());
    }
}

// The help document's page-log topic describes every field a record can
// have (a try again's "attempt" among them) and every outcome a record can
// end with, so the topic a user reads tells what the log holds.
TEST_F(PageRecordJsonTest, TheHelpDocumentDescribesEveryFieldAndOutcomeOfARecord) {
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
    const QJsonObject record = QJsonDocument::fromJson(PageRecordJson::toLine(every)).object();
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
        const QString name = QJsonDocument::fromJson(
                                 PageRecordJson::toLine(attempt(1, PageAttempt::Outcome(outcome))))
                                 .object()
                                 .value(QStringLiteral("outcome"))
                                 .toString();
        EXPECT_TRUE(pageLog.contains(QStringLiteral("<code>%1</code>").arg(name)))
            << name.toStdString() << " is not described";
    }
    // Retries are the schedule's: the log never says a failed page stays unsent.
    EXPECT_FALSE(pageLog.contains(QStringLiteral("not sent again")));
}

} // namespace
