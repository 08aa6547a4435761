/*
 * A test fills in the world's delivery settings, sends through world.wctp and then compares what
 * the attempt left behind: the returned PageAttempt, the record in the log, the message box and
 * the requests the server saw. SendPage returns when the attempt is over, so these can be read
 * right after it without waiting. The settings must be in place before the send. Worlds and
 * servers are local to a test or to one case, which keeps counts of records, boxes and requests
 * meaningful.
 */
#include "tests/support/QtPrinters.h"
// Pages through a carrier's WCTP server: the real channel over Qt Network
// against a local HTTPS server started by the test, its certificate signed by
// a CA made for the test run and trusted through the CA file setting. What
// the server receives is read back with an XML parser; every outcome comes
// with its reason, and the security code reaches the server and nothing else.
#include "dispatch/PageRecordJson.h"
#include "tests/dispatch/NetworkChannelWorld.h"
#include "tests/support/LocalWctpServer.h"

#include <QElapsedTimer>
#include <QSslError>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

using Outcome = PageAttempt::Outcome;
using Answer = LocalWctpServer::Answer;

// The request as an XML reader sees it: each element's attributes by its
// name, the payload's text, and the elements in the order they came.
struct ParsedRequest {
    QString error;
    QStringList elements;
    // Keyed by element name, so a repeated element would keep just its last attributes; the
    // elements list still shows the repetition.
    QMap<QString, QXmlStreamAttributes> attributes;
    QString text;

    explicit ParsedRequest(const QByteArray& body) {
        QXmlStreamReader xml(body);
        // The reader is also at its end after an error, so broken XML stops the loop and is told
        // apart from a complete document by hasError below.
        while (!xml.atEnd()) {
            if (xml.readNext() != QXmlStreamReader::StartElement)
                continue;
            const QString name = xml.name().toString();
            elements.append(name);
            attributes.insert(name, xml.attributes());
            // readElementText moves the reader on to the end tag, so the name and attributes have
            // to be taken before it.
            if (name == QStringLiteral("wctp-Alphanumeric"))
                text = xml.readElementText();
        }
        if (xml.hasError())
            error = xml.errorString();
    }
    // An absent element and an absent attribute both give an empty string, so a test that expects
    // a value fails on either.
    QString attribute(const char* element, const char* name) const {
        return attributes.value(QString::fromLatin1(element))
            .value(QString::fromLatin1(name))
            .toString();
    }
};

// A script that differs from the default one in its answer alone; the tests change further fields
// on the copy they get.
LocalWctpServer::Script answering(Answer answer) {
    LocalWctpServer::Script script;
    script.answer = answer;
    return script;
}

// The whole text of the box shown for a failed page: a fixed heading naming the channel, a CR LF,
// and the same detail the attempt carries.
QString stopBox(const QString& detail) {
    return QStringLiteral("The page was not sent (Carrier's server over HTTPS (WCTP)):\r\n") +
           detail;
}

} // namespace

TEST(WctpOverHttps, APageIsValidWctpWithTheRecipientSenderAndTextIntactAndItsTrackingNumberKept) {
    LocalWctpServer server;
    // Without a running server each later check would fail for the wrong reason, so the test stops
    // here with the server's own problem text.
    ASSERT_EQ(server.problem(), QString());
    NetworkChannelWorld world;
    world.settings.Delivery.wctpUrl = server.url();
    // Holds all five characters that XML has predefined entities for. A missing or doubled escape
    // would show up as a parse error or as changed text.
    const QString message = QStringLiteral("A<B & \"C\" 'D' > E");

    const PageAttempt attempt =
        world.wctp.SendPage(message, PageRequest::scheduled(QStringLiteral("08:00"), 2));

    EXPECT_EQ(attempt.outcome, Outcome::Sent) << attempt.detail.toStdString();
    // Stops the test if nothing arrived, because constFirst must not be called on an empty list.
    ASSERT_EQ(server.requests().size(), 1);
    const LocalWctpServer::Request request = server.requests().constFirst();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/wctp");
    EXPECT_EQ(request.headers.value("content-type"), "text/xml");

    const ParsedRequest parsed(request.body);
    EXPECT_EQ(parsed.error, QString());
    // Compares names and order together, so an element that is added, left out or moved fails
    // here.
    EXPECT_EQ(parsed.elements,
              (QStringList{"wctp-Operation", "wctp-SubmitClientMessage", "wctp-SubmitClientHeader",
                           "wctp-ClientOriginator", "wctp-Recipient", "wctp-Payload",
                           "wctp-Alphanumeric"}));
    EXPECT_EQ(parsed.attribute("wctp-Operation", "wctpVersion"), QStringLiteral("wctp-dtd-v1r3"));
    EXPECT_EQ(parsed.attribute("wctp-ClientOriginator", "senderID"),
              QStringLiteral("tq-scheduler"));
    EXPECT_EQ(parsed.attribute("wctp-ClientOriginator", "securityCode"),
              NetworkChannelWorld::SecurityCode);
    EXPECT_EQ(parsed.attribute("wctp-Recipient", "recipientID"), QStringLiteral("5551234"));
    // The time stamp differs from run to run, so it is checked just for being there.
    EXPECT_FALSE(parsed.attribute("wctp-SubmitClientHeader", "submitTimestamp").isEmpty());
    EXPECT_EQ(parsed.text, message);
    // Escaped by the writer, not carried raw.
    EXPECT_FALSE(request.body.contains("A<B"));

    // The log must tell the same story as the returned attempt, with the schedule's time text and
    // the carrier's tracking number carried along.
    const PageAttempt record = world.onlyRecord(DeliveryChannel::Wctp);
    EXPECT_EQ(record.outcome, Outcome::Sent);
    EXPECT_EQ(record.device, server.url());
    EXPECT_EQ(record.codes, QStringList{QStringLiteral("200")});
    EXPECT_EQ(record.trackingNumber, QStringLiteral("TQ-4711"));
    EXPECT_EQ(record.timeText, QStringLiteral("08:00"));
    EXPECT_TRUE(PageRecordJson::toLine(record).contains("\"channel\":\"wctp\""));
    EXPECT_TRUE(PageRecordJson::toLine(record).contains("\"tracking\":\"TQ-4711\""));
    EXPECT_EQ(world.boxes.count(), 0);
    EXPECT_TRUE(world.securityCodeKept());
    EXPECT_FALSE(world.wctp.isSending());
}

TEST(WctpOverHttps, TheServersAnswerDecidesTheOutcomeWithItsReason) {
    // The second form of success, which may come without a tracking number: the page still counts
    // as sent and the number stays empty.
    LocalWctpServer::Script clientSuccess = answering(Answer::Success);
    clientSuccess.clientResponse = true;
    clientSuccess.trackingNumber.clear();
    // 503 is a passing condition and gives NoConnection, while the 500 case below gives Rejected.
    // Both keep their status in codes as "HTTP nnn", apart from the plain numbers of WCTP answers.
    LocalWctpServer::Script unavailable = answering(Answer::HttpStatus);
    unavailable.httpStatus = 503;
    unavailable.httpReason = "Service Unavailable";
    LocalWctpServer::Script html = answering(Answer::Body);
    html.body = "<html><body>Welcome</body></html>";
    LocalWctpServer::Script text = answering(Answer::Body);
    text.body = "OK, thanks";
    LocalWctpServer::Script redirect = answering(Answer::Redirect);
    // The query is there to be dropped: the detail expected below names the address up to "/wctp"
    // without "?key=1".
    redirect.location = QStringLiteral("https://elsewhere.example/wctp?key=1");
    // A server that repeats the security code back: it is masked.
    LocalWctpServer::Script echo = answering(Answer::Failure);
    echo.errorCode = QStringLiteral("402");
    echo.errorText = QStringLiteral("invalid security code ") + NetworkChannelWorld::SecurityCode;

    const struct {
        const char* name;
        LocalWctpServer::Script script;
        Outcome outcome;
        QString detail; // %1: the server's address
        QStringList codes;
        QString trackingNumber;
    } cases[] = {
        {"wctp-ClientSuccess without a tracking number",
         clientSuccess,
         Outcome::Sent,
         QString(),
         {"200"},
         QString()},
        {"wctp-Failure 403",
         answering(Answer::Failure),
         Outcome::Rejected,
         "WCTP 403: Invalid recipientID",
         {"403"},
         QString()},
        {"HTTP 500",
         answering(Answer::HttpStatus),
         Outcome::Rejected,
         "HTTP 500 Internal Server Error from %1",
         {"HTTP 500"},
         QString()},
        {"HTTP 503, for now",
         unavailable,
         Outcome::NoConnection,
         "HTTP 503 Service Unavailable from %1",
         {"HTTP 503"},
         QString()},
        {"an HTML page",
         html,
         Outcome::Rejected,
         "the answer of %1 is no WCTP answer: it is <html>, not <wctp-Operation>",
         {},
         QString()},
        {"not XML",
         text,
         Outcome::Rejected,
         "the answer of %1 is no WCTP answer: it is not XML (Start tag expected., line 1)",
         {},
         QString()},
        {"a redirect",
         redirect,
         Outcome::Rejected,
         "HTTP 301 Moved Permanently from %1: the server sends the page elsewhere "
         "(https://elsewhere.example/wctp); it was not followed. Set the carrier's address in "
         "wctp.url",
         {"HTTP 301"},
         QString()},
        {"the security code repeated",
         echo,
         Outcome::Rejected,
         "WCTP 402: invalid security code ***",
         {"402"},
         QString()},
    };
    // A fresh server and world for each case, so one request, one record and at most one box can
    // be expected every time.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalWctpServer server(c.script);
        NetworkChannelWorld world;
        world.settings.Delivery.wctpUrl = server.url();

        const PageAttempt attempt = world.wctp.SendPage(QStringLiteral("HELLO"));

        // Qt prints a warning when arg() is called on a string without a place marker, so the
        // address is filled in just where the detail asks for it.
        const QString detail =
            c.detail.contains(QStringLiteral("%1")) ? c.detail.arg(server.url()) : c.detail;
        EXPECT_EQ(attempt.outcome, c.outcome);
        EXPECT_EQ(attempt.detail, detail);
        EXPECT_EQ(attempt.codes, c.codes);
        EXPECT_EQ(attempt.trackingNumber, c.trackingNumber);
        EXPECT_EQ(server.requests().size(), 1); // a redirect is not followed
        // Comparing the JSON lines covers every field the record writes in a single check, with no
        // list of fields to keep up here.
        EXPECT_EQ(PageRecordJson::toLine(world.onlyRecord(DeliveryChannel::Wctp)),
                  PageRecordJson::toLine(attempt));
        EXPECT_EQ(world.boxes.count(), attempt.failed() ? 1 : 0);
        if (attempt.failed()) {
            EXPECT_TRUE(world.boxes.showedOne(stopBox(detail)));
        }
        EXPECT_TRUE(world.securityCodeKept());
    }
}

TEST(WctpOverHttps, AServerThatCannotBeReachedOrTrustedFailsWithTheReason) {
    const TestCertificates& certificates = TestCertificates::shared();
    // Qt's words for a chain that leads to no trusted authority.
    const QString notTrusted =
        QSslError(QSslError::UnableToGetLocalIssuerCertificate).errorString() + "; " +
        QSslError(QSslError::UnableToVerifyFirstCertificate).errorString();
    const QString otherHost = QSslError(QSslError::HostNameMismatch).errorString();
    const quint16 refusing = NetworkChannelWorld::refusingPort();
    // One server serves all the cases, so the count at the end covers them together.
    LocalWctpServer server;
    const struct {
        const char* name;
        QString url;
        QString caFile;
        Outcome outcome;
        QString detail;
    } cases[] = {
        {"the system's trusted certificates only", server.url(), QString(), Outcome::NoConnection,
         server.url() + ": the server's certificate was refused: " + notTrusted},
        {"another carrier's CA", server.url(), certificates.otherCaFile(), Outcome::NoConnection,
         server.url() + ": the server's certificate was refused: " + notTrusted},
        {"a name the certificate is not for", server.url(QStringLiteral("127.0.0.1")),
         certificates.caFile(), Outcome::NoConnection,
         server.url(QStringLiteral("127.0.0.1")) +
             ": the server's certificate was refused: " + otherHost},
        {"a refused port", QStringLiteral("https://localhost:%1/wctp").arg(refusing),
         certificates.caFile(), Outcome::NoConnection,
         QStringLiteral("https://localhost:%1/wctp: Connection refused").arg(refusing)},
        {"a name that does not resolve", QStringLiteral("https://carrier.invalid/wctp"),
         certificates.caFile(), Outcome::NoConnection,
         QStringLiteral("https://carrier.invalid/wctp: Host carrier.invalid not found")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NetworkChannelWorld world;
        world.settings.Delivery.wctpUrl = c.url;
        world.settings.Delivery.wctpCaFile = c.caFile;

        const PageAttempt attempt = world.wctp.SendPage(QStringLiteral("HELLO"));

        EXPECT_EQ(attempt.outcome, c.outcome);
        EXPECT_EQ(attempt.detail, c.detail);
        EXPECT_TRUE(world.boxes.showedOne(stopBox(c.detail)));
        EXPECT_EQ(world.onlyRecord(DeliveryChannel::Wctp).detail, c.detail);
        EXPECT_TRUE(world.securityCodeKept());
    }
    // Nothing reached a server that was not trusted.
    EXPECT_EQ(server.requests().size(), 0);
}

TEST(WctpOverHttps, AServerThatDoesNotAnswerFailsAfterTheTimeOutSet) {
    LocalWctpServer server(answering(Answer::Silent));
    NetworkChannelWorld world;
    world.settings.Delivery.wctpUrl = server.url();
    // In seconds, as the elapsed time of at least 1000 ms and the "within 1 second" of the detail
    // show.
    world.settings.Delivery.wctpTimeout = 1;
    QElapsedTimer watch;
    watch.start();

    const PageAttempt attempt = world.wctp.SendPage(QStringLiteral("HELLO"));

    EXPECT_GE(watch.elapsed(), 1000);
    EXPECT_EQ(attempt.outcome, Outcome::NoAnswer);
    EXPECT_EQ(attempt.detail,
              QStringLiteral("no answer from %1 within 1 second").arg(server.url()));
    // The request did arrive, which is what separates NoAnswer from the NoConnection of a server
    // that was not reached.
    EXPECT_EQ(server.requests().size(), 1);
    EXPECT_TRUE(world.securityCodeKept());
}

TEST(WctpOverHttps, PlainHttpIsRefusedUnlessItIsAllowed) {
    LocalWctpServer server({}, LocalWctpServer::Security::Plain);
    NetworkChannelWorld world;
    world.settings.Delivery.wctpUrl = server.url();
    // Plain http has no certificate to check, so the page has to go through without a CA file.
    world.settings.Delivery.wctpCaFile.clear();

    const PageAttempt refused = world.wctp.SendPage(QStringLiteral("HELLO"));
    // The same channel object is used for both sends, so a changed setting has to take effect on
    // the next page.
    world.settings.Delivery.wctpAllowPlainHttp = true;
    const PageAttempt allowed = world.wctp.SendPage(QStringLiteral("HELLO"));

    EXPECT_EQ(refused.outcome, Outcome::BadSetting);
    EXPECT_EQ(refused.detail,
              QStringLiteral("wctp.url: a plain http:// address sends the message and the "
                             "security code unencrypted: use https://, or allow plain http "
                             "(wctp.allow-plain-http) first"));
    EXPECT_EQ(allowed.outcome, Outcome::Sent) << allowed.detail.toStdString();
    // Two sends but one request: the refused page was stopped before anything went out.
    EXPECT_EQ(server.requests().size(), 1);
}

// The post runs on the event loop: timers fire meanwhile (the window
// repaints), a second page is refused at once with a record of its own, and
// an abort ends the page without waiting for its time-out.
TEST(WctpOverHttps, ThePostLeavesTheEventLoopRunningRefusesASecondPageAndCanBeAborted) {
    LocalWctpServer server(answering(Answer::Silent));
    NetworkChannelWorld world;
    world.settings.Delivery.wctpUrl = server.url();
    // Far above the 5000 ms allowed below, so a quick return can come from the abort alone and not
    // from the time-out.
    world.settings.Delivery.wctpTimeout = 30;
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(50);
    PageAttempt second;
    // Fires inside the first SendPage, whose event loop is running by then. It has to come before
    // the abort at 600 ms, or the channel would no longer be busy.
    QTimer::singleShot(300, [&] { second = world.wctp.SendPage(QStringLiteral("SECOND")); });
    QTimer::singleShot(600, [&] { world.wctp.abort(); });
    QElapsedTimer watch;
    watch.start();

    const PageAttempt first = world.wctp.SendPage(QStringLiteral("FIRST"));

    EXPECT_LT(watch.elapsed(), 5000);
    // About 12 ticks of 50 ms fit into the 600 ms before the abort; asking for 5 leaves room for a
    // slow machine.
    EXPECT_GE(ticks, 5);
    EXPECT_EQ(second.outcome, Outcome::Busy);
    EXPECT_EQ(first.outcome, Outcome::NoConnection);
    EXPECT_EQ(first.detail, QStringLiteral("the page was aborted"));
    const QList<PageAttempt> records = world.log.records();
    ASSERT_EQ(records.size(), 2);
    // The refused page is recorded at once, while the first is still waiting, so the log holds
    // them in the order they ended and not in the order they were started.
    EXPECT_EQ(records[0].message, QStringLiteral("SECOND"));
    EXPECT_EQ(records[1].message, QStringLiteral("FIRST"));
    EXPECT_FALSE(world.wctp.isSending());
}
