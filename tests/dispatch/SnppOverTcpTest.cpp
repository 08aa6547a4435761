/*
 * Compares what the caller gets back, what the log keeps, what the message boxes show and what the
 * server was sent, so that one page tells the same story everywhere. The server's port is written
 * into the settings before SendPage, which returns once the outcome is known. The last two tests
 * put PageDelivery in front of several dialogues that share one log, and check which dialogue a
 * page reaches and what is recorded when none does.
 */
#include "tests/support/QtPrinters.h"
// Pages through a carrier's SNPP server: the real channel over a TCP socket
// against a local server started by the test, line by line, with the
// server's replies, silence and a dropped connection deciding the outcome.
#include "dispatch/ChannelSender.h"
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageDelivery.h"
#include "platform/serial/TermiosSerialControl.h"
#include "tests/dispatch/NetworkChannelWorld.h"
#include "tests/support/LocalSnppServer.h"
#include "tests/support/LocalWctpServer.h"

#include <QTimer>
#include <gtest/gtest.h>

namespace {

using Outcome = PageAttempt::Outcome;
using Lines = QList<QByteArray>;

// The same host and port form that the dialogue puts into a record's device and into its failure
// texts, so expected values can be built from a port known only at run time.
QString address(const LocalSnppServer& server) {
    return QStringLiteral("127.0.0.1:%1").arg(server.port());
}

} // namespace

TEST(SnppOverTcp, APageGoesLineByLineAndEndsTheSession) {
    LocalSnppServer server;
    // A server that did not start would make every later check fail for the wrong reason, so the
    // test stops here.
    ASSERT_EQ(server.problem(), QString());
    NetworkChannelWorld world;
    // Set after the world has built its dialogue, so the page finds the server only because the
    // port is read when sending.
    world.settings.Delivery.snppPort = server.port();

    const PageAttempt attempt = world.snpp.SendPage(QStringLiteral("CALL HOME 42"));

    EXPECT_EQ(attempt.outcome, Outcome::Sent) << attempt.detail.toStdString();
    // Wait for PAGE, MESS, SEND and QUIT before comparing the bytes, or the comparison could see
    // only part of the session.
    EXPECT_TRUE(server.waitForLines(4, 5000));
    EXPECT_EQ(server.received(), "PAGE 5551234\r\nMESS CALL HOME 42\r\nSEND\r\nQUIT\r\n");
    const PageAttempt record = world.onlyRecord(DeliveryChannel::Snpp);
    EXPECT_EQ(record.outcome, Outcome::Sent);
    EXPECT_EQ(record.device, address(server));
    // Four commands give five codes, because the greeting's 220 comes first: then 250 for PAGE,
    // MESS and SEND, and 221 for QUIT.
    EXPECT_EQ(record.codes, (QStringList{"220", "250", "250", "250", "221"}));
    EXPECT_EQ(world.boxes.count(), 0);
    EXPECT_FALSE(world.snpp.isSending());
}

// The first digit of a refusal decides its kind: 5xx is Rejected, 4xx is NoConnection, both for a
// command and for the greeting. A refused command is still followed by QUIT, so 550 on PAGE gives
// the codes 220, 550, 221 and no MESS is sent. After a refused greeting, a dropped connection or a
// time-out no QUIT goes out.
TEST(SnppOverTcp, TheServersRepliesSilenceAndDroppedConnectionDecideTheOutcome) {
    // Changes the answer to one command; the greeting and the other commands keep the server's
    // usual replies.
    const auto replying = [](const QByteArray& command, const QByteArray& reply) {
        LocalSnppServer::Script script;
        script.replies.insert(command, reply);
        return script;
    };
    const auto greeting = [](const QByteArray& line) {
        LocalSnppServer::Script script;
        script.greeting = line;
        return script;
    };
    // The connection closes in place of an answer to MESS, so the codes stop after PAGE's 250.
    LocalSnppServer::Script dropAfterMess;
    dropAfterMess.dropAt = "MESS";
    // Here the connection stays open without an answer, so only the time-out can end the wait:
    // NoAnswer, not HungUp.
    LocalSnppServer::Script silentAtSend;
    silentAtSend.silentAt = "SEND";
    LocalSnppServer::Script busy;
    busy.greeting = "421 Too many connections, try later";
    // A line with no reply code at the front: the list of codes stays empty, and the outcome is
    // Rejected as the peer does not speak SNPP.
    LocalSnppServer::Script notSnpp;
    notSnpp.greeting = "SSH-2.0-OpenSSH";
    const struct {
        const char* name;
        LocalSnppServer::Script script;
        Outcome outcome;
        QString detail; // %1: the server's address
        Lines lines;    // what the server was sent
        QStringList codes;
    } cases[] = {
        {"550 on PAGE",
         replying("PAGE", "550 Error, Invalid Pager ID"),
         Outcome::Rejected,
         "the server refused PAGE: 550 Error, Invalid Pager ID",
         {"PAGE 5551234", "QUIT"},
         {"220", "550", "221"}},
        {"554 on SEND",
         replying("SEND", "554 Error, failed"),
         Outcome::Rejected,
         "the server refused SEND: 554 Error, failed",
         {"PAGE 5551234", "MESS HELLO", "SEND", "QUIT"},
         {"220", "250", "250", "554", "221"}},
        {"dropped after MESS",
         dropAfterMess,
         Outcome::HungUp,
         "%1 closed the connection before its answer to MESS",
         {"PAGE 5551234", "MESS HELLO"},
         {"220", "250"}},
        {"no answer to SEND",
         silentAtSend,
         Outcome::NoAnswer,
         "no answer to SEND from %1 within 1 second",
         {"PAGE 5551234", "MESS HELLO", "SEND"},
         {"220", "250", "250"}},
        {"421 on PAGE: busy for now, a failure that may pass",
         replying("PAGE", "421 Too busy, try later"),
         Outcome::NoConnection,
         "the server refused PAGE: 421 Too busy, try later",
         {"PAGE 5551234", "QUIT"},
         {"220", "421", "221"}},
        {"450 on SEND",
         replying("SEND", "450 Queue full"),
         Outcome::NoConnection,
         "the server refused SEND: 450 Queue full",
         {"PAGE 5551234", "MESS HELLO", "SEND", "QUIT"},
         {"220", "250", "250", "450", "221"}},
        {"a greeting of 5xx: the server refuses for good",
         greeting("554 No SNPP service here"),
         Outcome::Rejected,
         "the server did not take the session: 554 No SNPP service here",
         {},
         {"554"}},
        {"a server that takes no session now",
         busy,
         Outcome::NoConnection,
         "the server did not take the session: 421 Too many connections, try later",
         {},
         {"421"}},
        {"not an SNPP server",
         notSnpp,
         Outcome::Rejected,
         "the greeting of %1 is no SNPP reply: SSH-2.0-OpenSSH",
         {},
         {}},
    };
    // A new server and world for each case, so that the lines, the box and the single record
    // belong to this case alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LocalSnppServer server(c.script);
        NetworkChannelWorld world;
        world.settings.Delivery.snppPort = server.port();
        // This time-out also limits the SNPP waits; its value of 1 appears as "within 1 second" in
        // the detail for the silent SEND.
        world.settings.Delivery.wctpTimeout = 1;

        const PageAttempt attempt = world.snpp.SendPage(QStringLiteral("HELLO"));

        // QString::arg warns when a text has no place marker, so the address is filled in only
        // where the case asks for it.
        const QString detail =
            c.detail.contains(QStringLiteral("%1")) ? c.detail.arg(address(server)) : c.detail;
        EXPECT_EQ(attempt.outcome, c.outcome);
        EXPECT_EQ(attempt.detail, detail);
        EXPECT_EQ(attempt.codes, c.codes);
        // The result needs no check of its own: if a line is missing, the comparison that follows
        // fails and prints both lists.
        server.waitForLines(int(c.lines.size()), 2000);
        EXPECT_EQ(server.lines(), c.lines);
        // The box shows the channel's words and then exactly the detail that the caller and the
        // log get.
        EXPECT_TRUE(world.boxes.showedOne(
            QStringLiteral("The page was not sent (Carrier's server over SNPP):\r\n") + detail));
        EXPECT_EQ(world.onlyRecord(DeliveryChannel::Snpp).detail, detail);
    }
}

// Once SEND is taken the page has gone: a server that then leaves QUIT
// unanswered changes nothing of it.
TEST(SnppOverTcp, AQuitLeftUnansweredLeavesThePageSent) {
    LocalSnppServer::Script script;
    // SEND is still answered with 250, so the outcome is settled before the silence begins. The
    // codes therefore end with that 250 and hold no 221.
    script.silentAt = "QUIT";
    LocalSnppServer server(script);
    NetworkChannelWorld world;
    world.settings.Delivery.snppPort = server.port();
    world.settings.Delivery.wctpTimeout = 1;

    const PageAttempt attempt = world.snpp.SendPage(QStringLiteral("HELLO"));

    EXPECT_EQ(attempt.outcome, Outcome::Sent) << attempt.detail.toStdString();
    EXPECT_EQ(attempt.codes, (QStringList{"220", "250", "250", "250"}));
    EXPECT_EQ(server.lines(), (Lines{"PAGE 5551234", "MESS HELLO", "SEND", "QUIT"}));
    EXPECT_EQ(world.boxes.count(), 0);
}

TEST(SnppOverTcp, AServerThatCannotBeReachedFailsWithTheSystemsReason) {
    NetworkChannelWorld world;
    // No server is started here; the connection attempt itself is refused, and the system's words
    // for it end up in the detail.
    const quint16 port = NetworkChannelWorld::refusingPort();
    world.settings.Delivery.snppPort = port;

    const PageAttempt attempt = world.snpp.SendPage(QStringLiteral("HELLO"));

    EXPECT_EQ(attempt.outcome, Outcome::NoConnection);
    EXPECT_EQ(attempt.detail, QStringLiteral("127.0.0.1:%1: Connection refused").arg(port));
    // NoConnection counts as temporary, the same outcome that the 4xx replies give.
    EXPECT_TRUE(PageAttempt::temporary(attempt.outcome));
}

// The settings choose the channel of each page; while a page waits for the
// carrier's WCTP server, a page asked for through SNPP (or the modem) is
// refused with a record of its own and nothing reaches the SNPP server.
TEST(SnppOverTcp, PageDeliveryPagesOneAtATimeAcrossTheCarriersServersAndTheModem) {
    LocalWctpServer::Script slow;
    slow.answer = LocalWctpServer::Answer::Silent;
    // The silent answer keeps the first page waiting for its full second, which opens the gap in
    // which the other pages are asked for.
    LocalWctpServer wctpServer(slow);
    LocalSnppServer snppServer;
    NetworkChannelWorld world;
    world.settings.Delivery.wctpUrl = wctpServer.url();
    world.settings.Delivery.wctpTimeout = 1;
    world.settings.Delivery.snppPort = snppServer.port();
    // The lookup gives an empty device for any port. The tone page has to be refused as busy
    // before its dialogue gets as far as the port.
    TermiosSerialControl noModem([](int) { return QString(); }, QString());
    ModemDialogue tone(world.settings, noModem, world.clock, world.boxes, world.pointer);
    PageDelivery delivery(world.settings, {&tone, &world.wctp, &world.snpp}, world.clock);
    // A page refused by the delivery never reaches a dialogue that could record it, so the
    // delivery needs the log as well.
    delivery.setRecorder(&world.log);
    world.settings.Delivery.channel = DeliveryChannel::Wctp;

    QList<PageAttempt> refused;
    // Fires at 300 ms, inside the first page's wait of 1 second, because that wait keeps the event
    // loop running. Both calls are thus nested in the first SendPage. The channel is set back to
    // WCTP at the end, as the first page is still under way.
    QTimer::singleShot(300, [&] {
        world.settings.Delivery.channel = DeliveryChannel::Snpp;
        refused.append(delivery.SendPage(QStringLiteral("OTHER")));
        world.settings.Delivery.channel = DeliveryChannel::Tone;
        refused.append(delivery.SendPage(QStringLiteral("TONE")));
        world.settings.Delivery.channel = DeliveryChannel::Wctp;
    });
    // Returns only after the time-out, so the refused list is already filled when the next page
    // starts.
    const PageAttempt first = delivery.SendPage(QStringLiteral("FIRST"));
    world.settings.Delivery.channel = DeliveryChannel::Snpp;
    // The refusals leave nothing locked: as soon as the first page has ended, the same SNPP
    // channel takes a page.
    const PageAttempt after = delivery.SendPage(QStringLiteral("AFTER"));

    EXPECT_EQ(first.outcome, Outcome::NoAnswer);
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0].outcome, Outcome::Busy);
    EXPECT_EQ(refused[0].channel, DeliveryChannel::Snpp);
    EXPECT_EQ(refused[1].outcome, Outcome::Busy);
    EXPECT_EQ(refused[1].channel, DeliveryChannel::Tone);
    EXPECT_EQ(after.outcome, Outcome::Sent) << after.detail.toStdString();
    EXPECT_TRUE(snppServer.waitForLines(4, 2000));
    // Only AFTER's lines are there, which shows that OTHER was refused before anything was sent.
    EXPECT_EQ(snppServer.lines(), (Lines{"PAGE 5551234", "MESS AFTER", "SEND", "QUIT"}));
    // One record for each page asked for: FIRST, OTHER, TONE and AFTER.
    EXPECT_EQ(world.log.records().size(), 4);
}

// The pages of a group's members: each with the settings filled afresh
// with its channel and address, each with its own record naming it and the
// group; a name nobody has is refused with a record of its own, and the
// members after it are paged all the same. The run's own settings stay.
TEST(SnppOverTcp, EachTargetIsPagedWithItsOwnChannelAndAddressAndRecord) {
    LocalWctpServer wctpServer;
    LocalSnppServer snppServer;
    NetworkChannelWorld world;
    world.settings.Delivery.wctpUrl = wctpServer.url();
    world.settings.Delivery.snppPort = snppServer.port();
    // The dialogues read this object and the delivery fills it for each target, so both must be
    // given the same one. It is declared before them because they go on using it until they are
    // destroyed.
    SettingsState pageSettings;
    WctpDialogue wctp(pageSettings, world.clock, world.boxes, world.pointer);
    SnppDialogue snpp(pageSettings, world.clock, world.boxes, world.pointer);
    wctp.setRecorder(&world.log);
    snpp.setRecorder(&world.log);
    PageDelivery delivery(world.settings, {&wctp, &snpp}, world.clock, &pageSettings);
    delivery.setRecorder(&world.log);
    // A copy taken before the run, to show at the end that filling the page settings left these
    // alone.
    const SettingsState before = world.settings;

    const Recipient ann{QStringLiteral("ANN"), DeliveryChannel::Wctp, QStringLiteral("7001")};
    const Recipient ben{QStringLiteral("BEN"), DeliveryChannel::Snpp, QStringLiteral("7002")};
    const QString team = QStringLiteral("TEAM");
    // The middle target carries a name but no recipient, so there is no channel or address to page
    // it with.
    const QList<PageTarget> targets{{ann, ann.name, team, false},
                                    {std::nullopt, QStringLiteral("GHOST"), team, true},
                                    {ben, ben.name, team, false}};
    QList<Outcome> outcomes;
    for (const PageTarget& target : targets) {
        PageRequest request = PageRequest::scheduled(QStringLiteral("08:00"), 0);
        request.target = target;
        outcomes.append(delivery.SendPage(QStringLiteral("CHECK"), request).outcome);
    }

    // BadSetting in the middle does not end the run: the third target is still sent.
    EXPECT_EQ(outcomes, (QList<Outcome>{Outcome::Sent, Outcome::BadSetting, Outcome::Sent}));
    ASSERT_EQ(wctpServer.requests().size(), 1);
    EXPECT_TRUE(wctpServer.requests().first().body.contains("recipientID=\"7001\""));
    EXPECT_TRUE(snppServer.waitForLines(4, 2000));
    // PAGE carries BEN's own address 7002 and not 5551234, the number that the world's settings
    // give in the tests above.
    EXPECT_EQ(snppServer.lines(), (Lines{"PAGE 7002", "MESS CHECK", "SEND", "QUIT"}));
    const QList<PageAttempt> records = world.log.records();
    ASSERT_EQ(records.size(), 3);
    // Records come in the order of the targets, with GHOST's refusal in its place between the two
    // sent pages, so one index serves all three lists.
    for (int at = 0; at < 3; ++at) {
        EXPECT_EQ(records[at].recipient, targets[at].name);
        EXPECT_EQ(records[at].group, team);
        EXPECT_EQ(records[at].outcome, outcomes[at]);
    }
    EXPECT_EQ(records[0].channel, DeliveryChannel::Wctp);
    EXPECT_EQ(records[2].channel, DeliveryChannel::Snpp);
    EXPECT_EQ(records[1].detail, QStringLiteral("no recipient or group is called GHOST"));
    EXPECT_EQ(world.settings.Delivery, before.Delivery);
}
