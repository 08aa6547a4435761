#include "tests/support/QtPrinters.h"
// Pages through a paging terminal (TAP) and as text messages (SMS) over the
// real serial layer, against the modem simulator's far sides on a
// pseudo-terminal: the bytes on the line, the outcome with the protocol's own
// reason, and the one page-log record of each page.
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageDelivery.h"
#include "dispatch/PageLog.h"
#include "dispatch/PageRecordJson.h"
#include "dispatch/SerialExchange.h"
#include "dispatch/SmsDialogue.h"
#include "dispatch/TapDialogue.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "settings/SettingsState.h"
#include "tests/dispatch/ClockDriver.h"
#include "tests/dispatch/PageAttemptPrinter.h"
#include "tests/support/CompleteKeyMap.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SimulatedModemPort.h"

#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

using Outcome = PageAttempt::Outcome;
using FarSide = ModemSimulator::FarSide;

// What the simulator's TAP terminal is sent for the page "ABC" to pager 123
// of the terminal 555-1234, password PW12, up to its block.
const QByteArray TapUpToTheBlock = "AT\r"
                                   "AT\\N0%C0\r"
                                   "ATDT5551234\r"
                                   "\r"
                                   "\x1bPG1PW12\r";
const QByteArray TapBlock = "\x02"
                            "123\rABC\r\x03"
                            "17;\r";
const QByteArray TapEnd = "\x04\r"
                          "ATH\r";

// Both channels on one serial control behind port 1, as the paging runtime
// has them, recording into a page log in a temporary folder.
struct ChannelsOnPty {
    ChannelsOnPty(ModemSimulator::Script script, const Clock& clock)
        : simulated(std::move(script)), line(simulated.control, clock),
          tap(settings, line, clock, boxes, pointer), sms(settings, line, clock, boxes, pointer),
          log(folder.path(), settings, boxes, [this](const QString& text) { errorLines << text; }) {
        settings.ComPort = QStringLiteral("1");
        settings.NoMessages = QStringLiteral("1");
        settings.Delivery.tapNumber = QStringLiteral("555-1234");
        settings.Delivery.tapPagerId = QStringLiteral("123");
        settings.Delivery.tapPassword = QStringLiteral("PW12");
        settings.Delivery.smsNumber = QStringLiteral("+15551234567");
        tap.setRecorder(&log);
        sms.setRecorder(&log);
    }

    // The one record the page left, checked for what every record of a
    // channel holds.
    PageAttempt onlyRecord(DeliveryChannel channel) const {
        const QList<PageAttempt> records = log.records();
        EXPECT_EQ(records.size(), 1);
        if (records.isEmpty())
            return {};
        EXPECT_EQ(records[0].channel, channel);
        EXPECT_EQ(records[0].device, simulated.modem.devicePath());
        EXPECT_TRUE(errorLines.isEmpty());
        return records[0];
    }

    QByteArray sent() const { return simulated.modem.receivedCharacters(); }

    QTemporaryDir folder;
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    QtMousePointer pointer;
    QStringList errorLines;
    SimulatedModemPort simulated;
    SerialExchange line;
    TapDialogue tap;
    SmsDialogue sms;
    PageLog log;
};

ModemSimulator::Script farSide(FarSide side) {
    ModemSimulator::Script script;
    script.farSide = side;
    return script;
}

} // namespace

TEST(ChannelsOverPty, TapPageReachesTheTerminalByteForByteWithItsLoginAndLogoff) {
    SystemClock clock;
    ChannelsOnPty pty(farSide(FarSide::TapTerminal), clock);

    const PageAttempt attempt =
        pty.tap.SendPage(QStringLiteral("ABC"), PageRequest::scheduled(QStringLiteral("08:00"), 3));

    const QByteArray expected = TapUpToTheBlock + TapBlock + TapEnd;
    EXPECT_TRUE(pty.simulated.modem.waitForBytes(int(expected.size()), 5000));
    EXPECT_EQ(pty.sent(), expected);
    // Every character went with an even parity bit, at the speed set.
    EXPECT_EQ(pty.simulated.modem.receivedBytes().at(1), char(0xd4)); // "T"
    EXPECT_TRUE(pty.simulated.modem.notes().contains(
        QStringLiteral("modem: dials ATDT5551234 on a line of 1200 baud")));
    EXPECT_EQ(pty.simulated.modem.problems(), QStringList());
    EXPECT_EQ(pty.simulated.modem.deliveredPages(), QStringList{QStringLiteral("123: ABC")});

    EXPECT_EQ(attempt.outcome, Outcome::Sent) << attempt.detail.toStdString();
    const PageAttempt record = pty.onlyRecord(DeliveryChannel::Tap);
    EXPECT_EQ(record.outcome, Outcome::Sent);
    EXPECT_EQ(record.codes, (QStringList{QStringLiteral("110"), QStringLiteral("211")}));
    EXPECT_EQ(record.timeText, QStringLiteral("08:00"));
    EXPECT_EQ(PageRecordJson::toLine(attempt), PageRecordJson::toLine(record));
    // The password reaches the terminal and nothing else.
    EXPECT_FALSE(PageRecordJson::toLine(record).contains("PW12"));
    EXPECT_FALSE(pty.simulated.modem.notes().join(u' ').contains(QStringLiteral("PW12")));
    EXPECT_FALSE(pty.tap.isSending());
    EXPECT_FALSE(pty.simulated.control.portOpen());
}

TEST(ChannelsOverPty, TapTerminalsAnswersDecideTheOutcomeWithTheirReason) {
    struct Case {
        const char* name;
        TapTerminal::Script terminal;
        Outcome outcome;
        QString detail;
        QByteArray sent; // what the terminal was sent, up to the hang-up
    };
    TapTerminal::Script nak;
    nak.nakFirstBlock = true;
    TapTerminal::Script reject;
    reject.rejectCode = 511;
    TapTerminal::Script loginRefused;
    loginRefused.disconnectAtLogin = true;
    TapTerminal::Script wrongChecksum;
    wrongChecksum.wrongChecksum = true;
    TapTerminal::Script noId;
    noId.noIdPrompt = true;
    const Case cases[] = {
        // NAK, then ACK: the block goes once more.
        {"NAK then ACK", nak, Outcome::Sent, QString(),
         TapUpToTheBlock + TapBlock + TapBlock + TapEnd},
        // RS with its code: refused with the terminal's reason, logged off all the same.
        {"RS 511", reject, Outcome::Rejected, QStringLiteral("TAP 511: invalid pager ID"),
         TapUpToTheBlock + TapBlock + TapEnd},
        {"ESC EOT at the login", loginRefused, Outcome::Rejected,
         QStringLiteral("the terminal refused the login (ESC EOT)"), TapUpToTheBlock + "ATH\r"},
        {"NAK for ever", wrongChecksum, Outcome::Rejected,
         QStringLiteral("the terminal asked for the page's block again 3 times (NAK)"),
         TapUpToTheBlock + TapBlock + TapBlock + TapBlock + TapEnd},
        // Three carriage returns two seconds apart, then the call is left.
        {"no ID=", noId, Outcome::NoAnswer,
         QStringLiteral("no \"ID=\" from the terminal after 3 carriage returns, 2 seconds apart"),
         "AT\rAT\\N0%C0\rATDT5551234\r\r\r\r+++ATH\r"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemClock clock;
        ModemSimulator::Script script = farSide(FarSide::TapTerminal);
        script.tap = c.terminal;
        ChannelsOnPty pty(script, clock);

        const PageAttempt attempt = pty.tap.SendPage(QStringLiteral("ABC"), PageRequest::test());

        EXPECT_EQ(attempt.outcome, c.outcome) << attempt.detail.toStdString();
        EXPECT_EQ(attempt.detail, c.detail);
        EXPECT_TRUE(pty.simulated.modem.waitForBytes(int(c.sent.size()), 5000));
        EXPECT_EQ(pty.sent(), c.sent);
        EXPECT_EQ(pty.simulated.modem.problems(), QStringList());
        const PageAttempt record = pty.onlyRecord(DeliveryChannel::Tap);
        EXPECT_EQ(record.outcome, c.outcome);
        EXPECT_EQ(record.detail, c.detail);
    }
}

TEST(ChannelsOverPty, TextMessageReachesTheMobileModemByteForByteToTheCtrlZ) {
    SystemClock clock;
    ChannelsOnPty pty(farSide(FarSide::MobileModem), clock);

    const PageAttempt attempt = pty.sms.SendPage(QStringLiteral("HELLO $42"), PageRequest::test());

    const QByteArray expected = "AT\r"
                                "AT+CPIN?\r"
                                "AT+CMGF=1\r"
                                "AT+CSCS=\"IRA\"\r"
                                "AT+CMGS=\"+15551234567\",145\r"
                                "HELLO $42\x1a";
    EXPECT_TRUE(pty.simulated.modem.waitForBytes(int(expected.size()), 5000));
    EXPECT_EQ(pty.sent(), expected);
    EXPECT_EQ(pty.simulated.modem.problems(), QStringList());
    EXPECT_EQ(pty.simulated.modem.deliveredPages(),
              QStringList{QStringLiteral("+15551234567: HELLO $42")});
    EXPECT_EQ(attempt.outcome, Outcome::Sent) << attempt.detail.toStdString();
    const PageAttempt record = pty.onlyRecord(DeliveryChannel::Sms);
    EXPECT_EQ(record.outcome, Outcome::Sent);
    EXPECT_EQ(record.codes, QStringList{QStringLiteral("+CMGS: 1")});
}

TEST(ChannelsOverPty, MobileModemsAnswersDecideTheOutcomeWithTheirReason) {
    struct Case {
        const char* name;
        MobileModem::Script modem;
        QString pin; // sms.pin
        Outcome outcome;
        QString detailStart;
        bool messageSent;       // the text and Ctrl-Z went
        bool fastClock = false; // the case waits out a time-out
    };
    MobileModem::Script refused;
    refused.cmsError = 330;
    MobileModem::Script locked;
    locked.simPin = QStringLiteral("4321");
    MobileModem::Script slow;
    slow.promptDelayMs = 400;
    MobileModem::Script mute;
    mute.noPrompt = true;
    const Case cases[] = {
        {"+CMS ERROR: 330",
         refused,
         {},
         Outcome::Rejected,
         QStringLiteral("+CMS ERROR: 330 (SMSC address unknown)"),
         true},
        {"SIM wants a PIN",
         locked,
         {},
         Outcome::Rejected,
         QStringLiteral("the SIM wants its PIN (+CPIN: SIM PIN)"),
         false},
        {"SIM gets its PIN", locked, QStringLiteral("4321"), Outcome::Sent, {}, true},
        {"SIM refuses the PIN", locked, QStringLiteral("1111"), Outcome::Rejected,
         QStringLiteral("the SIM refused the PIN set (+CME ERROR: 16)"), false},
        {"slow prompt", slow, {}, Outcome::Sent, {}, true},
        {"no prompt",
         mute,
         {},
         Outcome::NoAnswer,
         QStringLiteral("no \"> \" prompt to \"AT+CMGS=\"+15551234567\",145\" within 10 seconds"),
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock fake(QDate(2026, 3, 2), 8 * 3600);
        std::unique_ptr<ClockDriver> driver;
        SystemClock system;
        if (c.fastClock)
            driver = std::make_unique<ClockDriver>(fake, 0.01);
        const Clock& clock = c.fastClock ? static_cast<const Clock&>(fake) : system;
        ModemSimulator::Script script = farSide(FarSide::MobileModem);
        script.mobile = c.modem;
        ChannelsOnPty pty(script, clock);
        pty.settings.Delivery.smsPin = c.pin;
        pty.settings.NoMessages = QStringLiteral("0");

        const PageAttempt attempt = pty.sms.SendPage(QStringLiteral("HI"), PageRequest::test());

        EXPECT_EQ(attempt.outcome, c.outcome) << attempt.detail.toStdString();
        EXPECT_TRUE(attempt.detail.startsWith(c.detailStart)) << attempt.detail.toStdString();
        EXPECT_EQ(pty.sent().contains("HI\x1a"), c.messageSent);
        EXPECT_EQ(pty.simulated.modem.problems(), QStringList());
        const PageAttempt record = pty.onlyRecord(DeliveryChannel::Sms);
        EXPECT_EQ(record.outcome, c.outcome);
        EXPECT_EQ(record.detail, attempt.detail);
        // A failure is told in one box; the PIN never is.
        EXPECT_EQ(pty.boxes.shown().size(), attempt.failed() ? 1 : 0);
        for (const ScriptedMessageBoxes::Shown& box : pty.boxes.shown())
            EXPECT_FALSE(box.text.contains(c.pin.isEmpty() ? QStringLiteral("4321") : c.pin));
        if (!c.pin.isEmpty()) {
            EXPECT_FALSE(PageRecordJson::toLine(record).contains(c.pin.toLatin1()));
        }
    }
}

// The modem's error code goes into the record's codes whichever command it
// answered: the text's +CMS ERROR and the PIN's +CME ERROR alike.
TEST(ChannelsOverPty, AModemErrorCodeIsKeptInTheRecordWhicheverCommandItAnswered) {
    MobileModem::Script refusedText;
    refusedText.cmsError = 330;
    MobileModem::Script locked;
    locked.simPin = QStringLiteral("4321");
    const struct {
        MobileModem::Script modem;
        QString pin;
        QString code;
    } cases[] = {{refusedText, {}, QStringLiteral("+CMS ERROR: 330")},
                 {locked, QStringLiteral("1111"), QStringLiteral("+CME ERROR: 16")}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code.toStdString());
        SystemClock clock;
        ModemSimulator::Script script = farSide(FarSide::MobileModem);
        script.mobile = c.modem;
        ChannelsOnPty pty(script, clock);
        pty.settings.Delivery.smsPin = c.pin;

        pty.sms.SendPage(QStringLiteral("HI"), PageRequest::test());

        const PageAttempt record = pty.onlyRecord(DeliveryChannel::Sms);
        EXPECT_EQ(record.outcome, Outcome::Rejected);
        EXPECT_EQ(record.codes, QStringList{c.code});
        EXPECT_TRUE(
            PageRecordJson::toLine(record).contains(",\"codes\":[\"" + c.code.toLatin1() + "\"]"));
    }
}

TEST(ChannelsOverPty, SettingsThatCannotCarryThePageFailBeforeTheModemIsTouched) {
    SystemClock clock;
    ChannelsOnPty pty(farSide(FarSide::MobileModem), clock);
    pty.settings.Delivery.tapPagerId.clear();

    const PageAttempt tap = pty.tap.SendPage(QStringLiteral("HI"));
    const PageAttempt sms = pty.sms.SendPage(QString(161, u'A'));

    EXPECT_EQ(tap.outcome, Outcome::BadSetting);
    EXPECT_EQ(tap.detail, QStringLiteral("the pager ID (tap.pager-id) is blank"));
    EXPECT_EQ(sms.outcome, Outcome::BadSetting);
    EXPECT_EQ(sms.detail,
              QStringLiteral("the message has 161 characters; a text message holds 160"));
    EXPECT_EQ(pty.log.records().size(), 2);
    EXPECT_TRUE(pty.sent().isEmpty());
}

// A message from a day file written by hand may hold control characters: to
// a paging terminal they are framing (ETX ends the block early), to a mobile
// modem Ctrl-Z ends the text and ESC drops it. Neither channel sends any of
// it: the page fails with the reason, and nothing reaches the line.
TEST(ChannelsOverPty, MessagesWithControlCharactersNeverReachTheLine) {
    const struct {
        const char* name;
        QString message;
        QString shown; // the first control character, as the reason shows it
        int at;        // its place in the message, from 1
    } messages[] = {
        {"ETX EOT Ctrl-Z ESC",
         QStringLiteral("HI\x03"
                        "ETX\x04"
                        "EOT\x1a"
                        "CTRLZ\x1b"
                        "ESC END"),
         QStringLiteral("\\x03"), 3},
        {"carriage return", QStringLiteral("HI\rTHERE"), QStringLiteral("\\r"), 3},
        {"line feed", QStringLiteral("HI\nTHERE"), QStringLiteral("\\x0a"), 3},
        {"STX first", QStringLiteral("\x02HI"), QStringLiteral("\\x02"), 1},
        {"Ctrl-Z last", QStringLiteral("HI\x1a"), QStringLiteral("\\x1a"), 3},
        {"DEL", QStringLiteral("HI\x7f"), QStringLiteral("\\x7f"), 3},
        {"C1 next line", QStringLiteral("HI\u0085X"), QStringLiteral("\\x85"), 3},
    };
    for (const FarSide side : {FarSide::TapTerminal, FarSide::MobileModem}) {
        const bool tap = side == FarSide::TapTerminal;
        for (const auto& m : messages) {
            SCOPED_TRACE(std::string(tap ? "TAP: " : "SMS: ") + m.name);
            SystemClock clock;
            ChannelsOnPty pty(farSide(side), clock);
            pty.settings.NoMessages = QStringLiteral("0");

            const PageAttempt attempt =
                (tap ? static_cast<ChannelSender&>(pty.tap) : pty.sms)
                    .SendPage(m.message, PageRequest::scheduled(QStringLiteral("12:00"), 3));

            const QString reason =
                QStringLiteral("the message holds control characters, which %1 cannot carry "
                               "(%2 at character %3)")
                    .arg(tap ? QStringLiteral("TAP") : QStringLiteral("SMS"), m.shown)
                    .arg(m.at);
            EXPECT_EQ(attempt.outcome, Outcome::BadSetting);
            EXPECT_EQ(attempt.detail, reason);
            const QList<PageAttempt> records = pty.log.records();
            ASSERT_EQ(records.size(), 1);
            EXPECT_EQ(records[0].outcome, Outcome::BadSetting);
            EXPECT_EQ(records[0].detail, reason);
            EXPECT_EQ(records[0].message, m.message);
            ASSERT_EQ(pty.boxes.shown().size(), 1);
            EXPECT_EQ(pty.boxes.shown()[0].text, reason);
            // Nothing of the page reached the line, and the port was never opened.
            EXPECT_TRUE(pty.sent().isEmpty()) << pty.sent().toStdString();
            EXPECT_TRUE(pty.simulated.modem.deliveredPages().isEmpty());
            EXPECT_EQ(pty.simulated.modem.problems(), QStringList());
            EXPECT_FALSE(pty.simulated.control.portOpen());
        }
    }
}

// The settings choose the channel of each page; while one page runs, a page
// asked for on any channel is refused with a record of its own.
TEST(ChannelsOverPty, PageDeliveryPagesThroughTheChosenChannelOneAtATime) {
    SystemClock clock;
    ModemSimulator::Script script = farSide(FarSide::MobileModem);
    script.mobile.promptDelayMs = 600;
    ChannelsOnPty pty(script, clock);
    TermiosSerialControl noModem([](int) { return QString(); }, QString());
    ModemDialogue tone(pty.settings, noModem, clock, pty.boxes, pty.pointer);
    tone.setRecorder(&pty.log);
    PageDelivery delivery(pty.settings, {&tone, &pty.tap, &pty.sms}, clock);
    delivery.setRecorder(&pty.log);
    pty.settings.Delivery.channel = DeliveryChannel::Sms;

    QList<PageAttempt> refused;
    QTimer::singleShot(200, [&] {
        refused.append(delivery.SendPage(QStringLiteral("SAME")));
        pty.settings.Delivery.channel = DeliveryChannel::Tone;
        refused.append(delivery.SendPage(QStringLiteral("OTHER")));
        pty.settings.Delivery.channel = DeliveryChannel::Sms;
    });
    const PageAttempt page = delivery.SendPage(QStringLiteral("FIRST"));

    EXPECT_EQ(page.outcome, Outcome::Sent) << page.detail.toStdString();
    EXPECT_EQ(page.channel, DeliveryChannel::Sms);
    ASSERT_EQ(refused.size(), 2);
    EXPECT_EQ(refused[0].outcome, Outcome::Busy);
    EXPECT_EQ(refused[0].channel, DeliveryChannel::Sms);
    EXPECT_EQ(refused[1].outcome, Outcome::Busy);
    EXPECT_EQ(refused[1].channel, DeliveryChannel::Tone);
    EXPECT_EQ(pty.log.records().size(), 3);
    EXPECT_EQ(pty.simulated.modem.deliveredPages(),
              QStringList{QStringLiteral("+15551234567: FIRST")});
    EXPECT_FALSE(delivery.isSending());
}

// One modem through page after page, as a day of the schedule and its
// retries have them: each page opens the port afresh, over whatever line
// settings the page before left (a paging terminal's 7E1 at 1200 baud, a
// mobile modem's 8N1 at 115200, tones at 9600), and goes through. Tones reach
// the paging terminal's modem as a dial command that ends in ";", as they
// would a real one.
TEST(ChannelsOverPty, PagesInARowGoThroughOneModemOnEveryChannelAndInAnyOrder) {
    using enum DeliveryChannel;
    struct Case {
        const char* name;
        FarSide side;
        QList<DeliveryChannel> pages;
    };
    const Case cases[] = {
        {"TAP, TAP, TAP", FarSide::TapTerminal, {Tap, Tap, Tap}},
        {"SMS, SMS, SMS", FarSide::MobileModem, {Sms, Sms, Sms}},
        {"tones, tones, tones", FarSide::Pager, {Tone, Tone, Tone}},
        {"tones and TAP", FarSide::TapTerminal, {Tone, Tap, Tap, Tone, Tap}},
        {"SMS and tones", FarSide::MobileModem, {Sms, Tone, Sms, Tone}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SystemClock clock;
        ChannelsOnPty pty(farSide(c.side), clock);
        pty.settings.PagingSequence = QStringLiteral("ATDT5550000,,<M>");
        completeKeyMap(pty.settings);
        // The tone dialogue has a serial control of its own on the same device,
        // as the paging runtime has.
        TermiosSerialControl toneLine([&](int) { return pty.simulated.modem.devicePath(); },
                                      pty.simulated.lockFolder());
        ModemDialogue tone(pty.settings, toneLine, clock, pty.boxes, pty.pointer);
        tone.setRecorder(&pty.log);

        QStringList delivered;
        int page = 0;
        for (const DeliveryChannel channel : c.pages) {
            const QString message = QStringLiteral("PAGE %1").arg(++page);
            SCOPED_TRACE(message.toStdString());
            PageSender& sender = channel == Tap   ? static_cast<PageSender&>(pty.tap)
                                 : channel == Sms ? static_cast<PageSender&>(pty.sms)
                                                  : static_cast<PageSender&>(tone);
            const PageAttempt attempt = sender.SendPage(message, PageRequest::test());
            EXPECT_EQ(attempt.outcome, Outcome::Sent) << attempt.detail.toStdString();
            // Pages are minutes apart: the modem's answer to the last command
            // (the hang-up, which no page waits for) has come before the next.
            ASSERT_TRUE(pty.simulated.modem.waitUntilAnswered(5000));
            if (channel == Tap)
                delivered << QStringLiteral("123: ") + message;
            if (channel == Sms)
                delivered << QStringLiteral("+15551234567: ") + message;
        }
        EXPECT_EQ(pty.simulated.modem.deliveredPages(), delivered);
        EXPECT_EQ(pty.simulated.modem.problems(), QStringList());
        EXPECT_TRUE(pty.boxes.shown().isEmpty());
        const QList<PageAttempt> records = pty.log.records();
        ASSERT_EQ(records.size(), c.pages.size());
        for (qsizetype i = 0; i < records.size(); ++i) {
            EXPECT_EQ(records[i].channel, c.pages[i]);
            EXPECT_EQ(records[i].outcome, Outcome::Sent) << records[i].detail.toStdString();
        }
    }
}

// Three wrong PINs lock a SIM: one the SIM refused is not entered again.
TEST(ChannelsOverPty, APinTheSimRefusedIsNotEnteredAgain) {
    SystemClock clock;
    ModemSimulator::Script script = farSide(FarSide::MobileModem);
    script.mobile.simPin = QStringLiteral("4321");
    ChannelsOnPty pty(script, clock);
    pty.settings.Delivery.smsPin = QStringLiteral("1111");

    pty.sms.SendPage(QStringLiteral("HI"));
    const PageAttempt second = pty.sms.SendPage(QStringLiteral("HI"));

    EXPECT_EQ(second.outcome, Outcome::Rejected);
    EXPECT_EQ(second.detail, QStringLiteral("the SIM refused the PIN set before; it is not entered "
                                            "again, as three wrong PINs lock the SIM (sms.pin)"));
    EXPECT_EQ(pty.sent().count("AT+CPIN=\"1111\""), 1);
    EXPECT_EQ(pty.log.records().size(), 2);
}
