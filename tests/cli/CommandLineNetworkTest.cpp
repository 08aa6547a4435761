/*
 * Pages through WCTP and SNPP servers on this machine and compares exit status, both output
 * streams, what the servers received and the page log. Each test that pages or plans starts its
 * servers first, because their address and port go into the settings, which further program runs
 * then store. The runs of a test share the fixture's temporary folders, so what one stores the
 * next one reads. The security code is a fixed, recognisable text, so that tests can search for it
 * wherever it must not appear.
 */
#include "dispatch/PageLog.h"
#include "settings/SettingsState.h"
#include "tests/cli/ProgramRun.h"
#include "tests/support/LocalSnppServer.h"
#include "tests/support/LocalWctpServer.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TempFolders.h"
#include "tests/support/TestCertificates.h"

#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

const QString SecurityCode = QStringLiteral("S3cr3t-Code");

// The program from a terminal, paging through the carrier's servers on this
// machine: the settings made with --set as a user makes them (the security
// code from standard input), no COM port, key map or paging sequence.
class CommandLineNetworkTest : public ::testing::Test {
protected:
    void set(const char* key, const QString& value) {
        // With "-" as the value the program reads the real one from standard input, here the
        // security code ended by a line feed; other values go on the command line. A failed run
        // stops this helper and names the key.
        const ProgramRun run =
            value == QStringLiteral("-")
                ? runProgram({QStringLiteral("--set"), QString::fromLatin1(key), value}, 20000,
                             SecurityCode.toUtf8() + '\n')
                : runProgram({QStringLiteral("--set"), QString::fromLatin1(key), value});
        ASSERT_EQ(run.exitCode, 0) << key << ": " << run.err.toStdString();
    }
    void setUpWctp(const LocalWctpServer& server) {
        // If the test certificates could not be made, the setup ends here with the reason, rather
        // than later with a failed connection. The settings below name their authority's file,
        // which lets the program accept the local HTTPS server.
        ASSERT_EQ(TestCertificates::shared().problem(), QString());
        set("wctp.url", server.url());
        set("wctp.sender", QStringLiteral("tq-desk"));
        set("wctp.recipient", QStringLiteral("5551234"));
        set("wctp.security-code", QStringLiteral("-"));
        set("wctp.ca-file", TestCertificates::shared().caFile());
    }
    void setUpSnpp(const LocalSnppServer& server) {
        set("snpp.host", QStringLiteral("127.0.0.1"));
        set("snpp.port", QString::number(server.port()));
        set("snpp.pager-id", QStringLiteral("5551234"));
    }
    QList<PageAttempt> pageLog() const {
        ScriptedMessageBoxes boxes;
        return PageLog(folders.stateFolder(), SettingsState(), boxes).records();
    }
    // The log as raw text: a search here also finds a string in fields that the parsed records do
    // not offer.
    QByteArray pageLogBytes() const {
        return TempFolders::readFile(folders.stateFolder() + QStringLiteral("/page-log.jsonl"));
    }

    TempFolders folders;
};

} // namespace

TEST_F(CommandLineNetworkTest, SendPagesThroughTheCarriersServerAskedForAndTellsTheTrackingNumber) {
    LocalWctpServer wctp;
    LocalSnppServer snpp;
    setUpWctp(wctp);
    setUpSnpp(snpp);

    // Both channels are set up side by side and none is stored as the default, so --channel alone
    // decides which server gets the page.
    const ProgramRun byWctp = runProgram({QStringLiteral("--send"), QStringLiteral("hello"),
                                          QStringLiteral("--channel"), QStringLiteral("wctp")});
    const ProgramRun bySnpp = runProgram({QStringLiteral("--send"), QStringLiteral("hello"),
                                          QStringLiteral("--channel"), QStringLiteral("snpp")});

    EXPECT_EQ(byWctp.exitCode, 0) << byWctp.err.toStdString();
    EXPECT_EQ(
        byWctp.out,
        QStringLiteral("Page sent by WCTP to %1 (tracking number TQ-4711).\n").arg(wctp.url()));
    EXPECT_EQ(byWctp.err, QString());
    ASSERT_EQ(wctp.requests().size(), 1);
    EXPECT_TRUE(wctp.requests()[0].body.contains("<wctp-Alphanumeric>HELLO</wctp-Alphanumeric>"));
    EXPECT_EQ(bySnpp.exitCode, 0) << bySnpp.err.toStdString();
    EXPECT_EQ(bySnpp.out, QStringLiteral("Page sent by SNPP to 127.0.0.1:%1.\n").arg(snpp.port()));
    // This is the whole conversation from the client's side, so a missing, extra or reordered
    // command fails the comparison.
    EXPECT_EQ(snpp.received(), "PAGE 5551234\r\nMESS HELLO\r\nSEND\r\nQUIT\r\n");

    const QList<PageAttempt> log = pageLog();
    ASSERT_EQ(log.size(), 2);
    // Records stand in the order of the runs: WCTP was sent first.
    EXPECT_EQ(log[0].channel, DeliveryChannel::Wctp);
    EXPECT_EQ(log[0].trackingNumber, QStringLiteral("TQ-4711"));
    EXPECT_EQ(log[1].channel, DeliveryChannel::Snpp);
    EXPECT_EQ(log[1].outcome, PageAttempt::Outcome::Sent);
    // Besides the parsed value, the field's name in the file is checked, since a reader and writer
    // that both changed it would still agree with each other.
    EXPECT_TRUE(pageLogBytes().contains("\"tracking\":\"TQ-4711\""));
}

// The server refuses the page, and the security code it was sent reaches
// neither the terminal nor the page log nor the settings' hive: only the
// private secrets file and the server.
TEST_F(CommandLineNetworkTest, ARefusedPageTellsTheServersReasonAndNeverTheSecurityCode) {
    LocalWctpServer::Script script;
    script.answer = LocalWctpServer::Answer::Failure;
    script.errorCode = QStringLiteral("402");
    script.errorText = QStringLiteral("invalid security code");
    LocalWctpServer wctp(script);
    // The servers' settings come before the channel, because the program refuses "wctp" as the
    // channel while sender and recipient are missing.
    setUpWctp(wctp);
    set("channel", QStringLiteral("wctp"));

    const ProgramRun run = runProgram({QStringLiteral("--send"), QStringLiteral("HI")});
    // Listing the settings is a second way the code could reach the terminal; it sends no page, so
    // the log still holds one record.
    const ProgramRun shown = runProgram({QStringLiteral("--list-settings")});

    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.errLines(),
              (QStringList{QStringLiteral("tamsel-quorvane: The page was not sent (Carrier's "
                                          "server over HTTPS (WCTP)): WCTP 402: invalid security "
                                          "code"),
                           QStringLiteral("tamsel-quorvane: --send: the page by WCTP did not go "
                                          "to %1")
                               .arg(wctp.url())}));
    ASSERT_EQ(wctp.requests().size(), 1);
    // The code must have reached the server; otherwise its absence from the outputs below would
    // prove nothing.
    EXPECT_TRUE(wctp.requests()[0].body.contains("securityCode=\"" + SecurityCode.toUtf8()));
    const QList<PageAttempt> log = pageLog();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].outcome, PageAttempt::Outcome::Rejected);
    EXPECT_EQ(log[0].codes, QStringList{QStringLiteral("402")});

    EXPECT_TRUE(shown.outLines().contains(QStringLiteral("wctp.security-code = ***")));
    // Both streams of both runs are searched, as a message on the error stream would give the code
    // away just as well.
    for (const QString& text : {run.out, run.err, shown.out, shown.err})
        EXPECT_FALSE(text.contains(SecurityCode)) << text.toStdString();
    EXPECT_FALSE(pageLogBytes().contains(SecurityCode.toUtf8()));
    EXPECT_FALSE(
        TempFolders::readFile(folders.configFolder() + QStringLiteral("/HKEY_CURRENT_USER.hive"))
            .contains(SecurityCode.toUtf8()));
    // Finding the code here shows that it was really stored, so its absence from the hive is not
    // due to a failed save.
    EXPECT_TRUE(TempFolders::readFile(folders.configFolder() + QStringLiteral("/secrets"))
                    .contains(SecurityCode.toUtf8()));
}

TEST_F(CommandLineNetworkTest, TheDialPlanShowsTheRequestBodyAndTheCommandLinesAndSendsNothing) {
    LocalWctpServer wctp;
    LocalSnppServer snpp;
    setUpWctp(wctp);
    setUpSnpp(snpp);

    const ProgramRun wctpPlan = runProgram({QStringLiteral("--dial-plan"), QStringLiteral("hi 5 a"),
                                            QStringLiteral("--channel"), QStringLiteral("wctp")});
    const ProgramRun snppPlan = runProgram({QStringLiteral("--dial-plan"), QStringLiteral("hi 5 a"),
                                            QStringLiteral("--channel"), QStringLiteral("snpp")});

    EXPECT_EQ(wctpPlan.exitCode, 0) << wctpPlan.err.toStdString();
    // The plan is parsed as XML instead of being compared as text, so line breaks and the order of
    // attributes do not matter.
    QXmlStreamReader xml(wctpPlan.out);
    QMap<QString, QXmlStreamAttributes> attributes;
    QString text;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        // The attributes are taken first, because readElementText() moves the reader on to the
        // closing tag.
        attributes.insert(xml.name().toString(), xml.attributes());
        if (xml.name() == u"wctp-Alphanumeric")
            text = xml.readElementText();
    }
    // atEnd() is also true after a parse error, so this check tells a complete document from a
    // broken one.
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    // An element missing from the plan gives an empty value here and fails the comparison, so no
    // separate check for its presence is needed.
    EXPECT_EQ(attributes.value(QStringLiteral("wctp-ClientOriginator"))
                  .value(QStringLiteral("securityCode")),
              QStringLiteral("***"));
    EXPECT_EQ(
        attributes.value(QStringLiteral("wctp-ClientOriginator")).value(QStringLiteral("senderID")),
        QStringLiteral("tq-desk"));
    EXPECT_EQ(
        attributes.value(QStringLiteral("wctp-Recipient")).value(QStringLiteral("recipientID")),
        u"5551234");
    EXPECT_EQ(text, QStringLiteral("HI 5 A"));
    EXPECT_FALSE(wctpPlan.out.contains(SecurityCode));

    EXPECT_EQ(snppPlan.exitCode, 0) << snppPlan.err.toStdString();
    // The plan ends its lines with a plain line feed, while the same commands go to the server
    // with carriage return and line feed.
    EXPECT_EQ(snppPlan.out, QStringLiteral("PAGE 5551234\nMESS HI 5 A\nSEND\nQUIT\n"));
    // Both servers were running and set up, so a plan that connected and sent something would have
    // left a trace here.
    EXPECT_EQ(wctp.requests().size(), 0);
    EXPECT_EQ(snpp.received(), QByteArray());
}

TEST_F(CommandLineNetworkTest, PlainHttpIsTakenOnlyOnceTheUserAllowedIt) {
    // The steps share one set of settings and depend on their order: the address refused in the
    // first is accepted in the third, because the second allowed plain http. The last is refused
    // since neither sender nor recipient has been set in this test.
    const struct {
        QStringList arguments;
        int status;
        QString error;
    } steps[] = {
        {{"--set", "wctp.url", "http://wctp.example.com/wctp"},
         1,
         "tamsel-quorvane: wctp.url: a plain http:// address sends the message and the security "
         "code unencrypted: use https://, or allow plain http (wctp.allow-plain-http) first\n"},
        {{"--set", "wctp.allow-plain-http", "on"}, 0, QString()},
        {{"--set", "wctp.url", "http://wctp.example.com/wctp"}, 0, QString()},
        {{"--set", "channel", "wctp"},
         1,
         "tamsel-quorvane: channel: set wctp.sender and wctp.recipient first\n"},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.arguments.join(u' ').toStdString());
        const ProgramRun run = runProgram(step.arguments);
        EXPECT_EQ(run.exitCode, step.status);
        // The error text is compared whole, so the steps that succeed must also print no warning.
        EXPECT_EQ(run.err, step.error);
    }
}

// The server's words are outside text: a line feed or an escape in them is
// shown escaped, so they cannot print a line that looks like the program's.
TEST_F(CommandLineNetworkTest, ControlCharactersInTheServersReplyAreShownEscaped) {
    LocalWctpServer::Script script;
    script.answer = LocalWctpServer::Answer::Failure;
    script.errorCode = QStringLiteral("402");
    // The line feed is placed so that the words after it would read as a success message of the
    // program's own.
    script.errorText = QStringLiteral("no\ntamsel-quorvane: Page sent\rOK");
    LocalWctpServer wctp(script);
    setUpWctp(wctp);
    set("channel", QStringLiteral("wctp"));

    const ProgramRun run = runProgram({QStringLiteral("--send"), QStringLiteral("HI")});

    EXPECT_EQ(run.exitCode, 1);
    // The line feed comes out as the four characters \x0a and the carriage return as \r, so the
    // output still has just two real lines.
    EXPECT_EQ(run.err,
              QStringLiteral("tamsel-quorvane: The page was not sent (Carrier's server over HTTPS "
                             "(WCTP)): WCTP 402: no\\x0atamsel-quorvane: Page sent\\rOK\n"
                             "tamsel-quorvane: --send: the page by WCTP did not go to %1\n")
                  .arg(wctp.url()));
}
