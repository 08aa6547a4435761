/*
 * Checks the order of a page's steps (settings, port, "AT", dial commands, "ATH", port closed) and
 * what each kind of failure leaves undone. SendPage runs against a scripted serial control that
 * records every operation in log and every command in commands, and answers from the script a test
 * gives it. While SendPage waits it lets events run, so tests use timers and the hooks onOutput
 * and onShow to act in the middle of a page. The records grow from page to page, so a test that
 * sends several pages clears those it compares. Most waits run on the fixture's fast clock.
 */
#include "dispatch/ModemDialogue.h"
#include "platform/desktop/QtMousePointer.h"
#include "settings/SettingsState.h"
#include "tests/dispatch/ClockDriver.h"
#include "tests/dispatch/MixedMessageSettings.h"
#include "tests/dispatch/ScriptedSerialControl.h"
#include "tests/support/CompleteKeyMap.h"
#include "tests/support/FakeClock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/ScriptedMessageBoxes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>
#include <optional>

namespace {

using Reply = ScriptedSerialControl::Reply;

// Also the unit of tolerance below: 2 * Tick allows for two real milliseconds, or 0.1 fake
// seconds, of delay in noticing that a wait is over.
constexpr double Tick = 0.05; // fake seconds per real millisecond

const QString Title = QStringLiteral("Tamsel Quorvane 3.0");
const QString DefaultSequence = QStringLiteral("ATM2X4DT12345678,,,,#<M>**,");

// The modem dialogue on a scripted serial control, with a fake clock that runs
// fifty times faster than real time.
class ModemDialogueTest : public ::testing::Test {
protected:
    // The hook stores the date and time of each box in step with boxes.shown(), so index 0 in the
    // lists belongs to the first box since they were last cleared.
    ModemDialogueTest() {
        fillMixedMessageSettings(settings);
        settings.PagingSequence = DefaultSequence;
        // The time of the box, as the clock shows it while the box is open.
        boxes.onShow([this](const ScriptedMessageBoxes::Shown&) {
            boxDates << clock.today();
            boxTimes << clock.secondsWithFractions();
        });
    }

    QStringList portOperations() const {
        QStringList operations;
        for (const QString& entry : serial.log)
            if (!entry.startsWith(QStringLiteral("Output")))
                operations << entry;
        return operations;
    }

    // Asks the pointer object as well as Qt, because either could be left behind: the shape that
    // the dialogue believes is set, or the cursor that the application really shows.
    void expectIdleAfterwards() {
        EXPECT_FALSE(dialogue.isSending());
        EXPECT_FALSE(serial.portOpen());
        EXPECT_EQ(pointer.current(), MousePointer::Shape::Default);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }

    // The order of these members matters. The clock comes before the control and the driver that
    // use it, and the dialogue comes after everything its constructor is given, so it is destroyed
    // before them.
    FakeClock clock{QDate(2026, 3, 2), 10 * 3600};
    ScriptedSerialControl serial{clock};
    ScriptedMessageBoxes boxes;
    QtMousePointer pointer;
    SettingsState settings;
    ClockDriver driver{clock, Tick};
    ModemDialogue dialogue{settings, serial, clock, boxes, pointer};
    QList<QDate> boxDates;
    QList<double> boxTimes;
};

TEST_F(ModemDialogueTest, LongDialTextGoesInTwoCommandsBetweenCheckAndHangUp) {
    QList<bool> busyInHandlers;
    QList<bool> hourglassWhileSending;
    // The hook runs once for each command while the page is under way, and so sees the state in
    // the middle of a send that the checks after SendPage cannot see.
    serial.onOutput([&] {
        busyInHandlers << dialogue.isSending();
        hourglassWhileSending << (QApplication::overrideCursor() != nullptr);
    });
    // Any event handler that runs during the send sees a page being sent.
    QTimer::singleShot(0, [&] { busyInHandlers << dialogue.isSending(); });
    EXPECT_FALSE(dialogue.isSending());
    dialogue.abort(); // no page is being sent: nothing to cut short, nothing kept for the next

    const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI 5 A"));

    EXPECT_EQ(serial.log,
              (QStringList{QStringLiteral("CommPort 1"), QStringLiteral("Settings 9600,N,8,1"),
                           QStringLiteral("InputMode 0"), QStringLiteral("InputLen 0"),
                           QStringLiteral("PortOpen true"), QStringLiteral("Output AT\r"),
                           QStringLiteral("Output ATM2X4DT12345678,,,,##1424310#20510#12;\r"),
                           QStringLiteral("Output ATM2X4DT1**,;\r"), QStringLiteral("Output ATH\r"),
                           QStringLiteral("PortOpen false")}));
    EXPECT_EQ(attempt.outcome, PageAttempt::Outcome::Sent);
    EXPECT_EQ(boxes.count(), 0);
    // Four commands and the one timer make five entries. The timer is set before SendPage but can
    // run only when events are processed, which happens inside the page, so it too must find a
    // page being sent.
    EXPECT_EQ(busyInHandlers, QList<bool>(5, true));
    EXPECT_EQ(hourglassWhileSending, QList<bool>(4, true));
    expectIdleAfterwards();

    // Each command after an "OK" waits out a pause of about a second.
    ASSERT_EQ(serial.answeredAt.size(), 3);
    // Entry i of answeredAt is the "OK" to command i, and entry i + 1 of sentAt is the command
    // that follows it. The last pair is the answer to the second dial command and the "ATH", so
    // hanging up waits out its pause too.
    for (int i = 0; i < 3; ++i) {
        const double pause = serial.sentAt[i + 1] - serial.answeredAt[i];
        EXPECT_GE(pause, 0.5) << i;
        EXPECT_LE(pause, 1.5 + 2 * Tick) << i;
    }
}

TEST_F(ModemDialogueTest, OkInPiecesOrAtOnceIsRecognised) {
    // "HI 5 A" needs three answers, one for "AT" and one for each of its two dial commands. The
    // "ATH" is the fourth command and has no reply in the script.
    for (const Reply reply : {Reply::SplitOk, Reply::Instant}) {
        serial.commands.clear();
        serial.script({reply, reply, reply});
        EXPECT_FALSE(dialogue.SendPage(QStringLiteral("HI 5 A")).failed());
        EXPECT_EQ(serial.commands.size(), 4);
        EXPECT_EQ(serial.commands.last(), QStringLiteral("ATH\r"));
        EXPECT_EQ(boxes.count(), 0);
    }
}

// A modem that never says "OK" (silent, lower-case "ok", "ERROR", or a
// surplus "OK" that came before the command) is waited for 30 seconds, then
// the page is given up with the time-out box, even under unattended execution.
TEST_F(ModemDialogueTest, NoOkTimesOutAfterThirtySecondsWithTheBoxAlwaysShown) {
    struct Case {
        QList<Reply> script;
        const char* noMessages;
    };
    // The last reply in each script is the one that gives no valid "OK", so the length of the
    // script is also the number of commands expected. In the last row "AT" is answered twice; the
    // surplus "OK" must be dropped before the dial command goes out, or it would pass for that
    // command's answer and a third command would follow.
    const Case cases[] = {
        {{Reply::Silent}, "0"},
        {{Reply::Silent}, "1"},
        {{Reply::LowerOk}, "0"},
        {{Reply::Ok, Reply::Error}, "0"},
        {{Reply::Ok, Reply::Ok, Reply::Silent}, "1"},
        {{Reply::OkTwice, Reply::Silent}, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "commands answered " << c.script.size() - 1
                                        << ", NoMessages " << c.noMessages);
        serial.commands.clear();
        // The wait is measured from sentAt.last(), so times of earlier rows must not remain if a
        // page sends nothing.
        serial.sentAt.clear();
        serial.log.clear();
        boxes.clear();
        boxTimes.clear();
        serial.script(c.script);
        settings.NoMessages = QString::fromLatin1(c.noMessages);

        const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI 5 A"));

        // Nothing follows the unanswered command, not even "ATH".
        ASSERT_EQ(serial.commands.size(), c.script.size());
        EXPECT_NE(serial.commands.last(), QStringLiteral("ATH\r"));
        EXPECT_EQ(serial.log.last(), QStringLiteral("PortOpen false"));
        EXPECT_TRUE(boxes.showedOne(ModemTimeoutText));
        // Measured from the unanswered command and not from the start of the page, so the pauses
        // after earlier answers do not count and the limits are the same for each row.
        const double waited = boxTimes[0] - serial.sentAt.last();
        EXPECT_GE(waited, 29.5);
        EXPECT_LE(waited, 30.5 + 2 * Tick);
        EXPECT_TRUE(attempt.failed());
        expectIdleAfterwards();
    }
}

TEST_F(ModemDialogueTest, TimeOutStartedBeforeMidnightEndsThirtySecondsLater) {
    // Ten seconds of the old day remain, so the box is due at 00:00:20. The date is checked with
    // the time, because the seconds start again from zero at midnight.
    clock.set(QDate(2026, 12, 31), 23 * 3600 + 59 * 60 + 50);
    serial.script({Reply::Silent});
    const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"));
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, ModemTimeoutText);
    EXPECT_EQ(boxDates[0], QDate(2027, 1, 1));
    EXPECT_GE(boxTimes[0], 19.5);
    EXPECT_LE(boxTimes[0], 20.5 + 2 * Tick);
    EXPECT_TRUE(attempt.failed());
    expectIdleAfterwards();
}

// A clock set back during a wait (a summer-time change, a correction of the
// system time) must not hold the dialogue longer than the wait's own length.
TEST(ModemDialogueClockSetBack, WaitEndsAfterItsLengthOfRealTime) {
    // There is no ClockDriver here, unlike in the fixture, so fake time cannot end the wait. By
    // the clock a wait begun at 02:59:45 would be due at 03:00:15, which is 3615 seconds away once
    // the clock has been set back to 02:00:00. Only a measure of real time can end it after 30
    // seconds.
    FakeClock clock(QDate(2026, 10, 25), 2 * 3600 + 59 * 60 + 45);
    ScriptedSerialControl serial(clock);
    serial.script({Reply::Silent});
    serial.onOutput([&clock] { clock.setTime(2, 0, 0); });
    ScriptedMessageBoxes boxes;
    QtMousePointer pointer;
    SettingsState settings;
    settings.ComPort = QStringLiteral("1");
    settings.PagingSequence = DefaultSequence;
    completeKeyMap(settings);
    ModemDialogue dialogue(settings, serial, clock, boxes, pointer);
    QElapsedTimer watch;
    // QElapsedTimer measures real time independently of the fake clock. The test therefore really
    // takes 30 seconds, and the limit of 33 leaves room for a slow machine.
    watch.start();

    const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"));

    EXPECT_GE(watch.elapsed(), 30000);
    EXPECT_LE(watch.elapsed(), 33000);
    ASSERT_EQ(boxes.count(), 1);
    EXPECT_EQ(boxes.shown()[0].text, ModemTimeoutText);
    EXPECT_TRUE(attempt.failed());
    EXPECT_FALSE(dialogue.isSending());
}

// An error event ends the page at once, without the 30-second wait and without "ATH". Its box
// obeys NoMessages, whereas the time-out box is shown in either case.
TEST_F(ModemDialogueTest, ErrorEventAbortsTheRemainingDialCommands) {
    // 64 characters of DialText: three dial commands.
    const QString message = QStringLiteral("HI HI HI HI HI HI HI HI");
    for (const char* noMessages : {"0", "1"}) {
        SCOPED_TRACE(noMessages);
        serial.commands.clear();
        serial.log.clear();
        boxes.clear();
        settings.NoMessages = QString::fromLatin1(noMessages);
        serial.script({Reply::Ok, Reply::ErrorEvent});

        const PageAttempt attempt = dialogue.SendPage(message);

        // The text is 13 characters of the sequence, 48 of codes and 3 at the end, cut into
        // commands of 30, 30 and 4. "AT" and the first of them have gone out when the event comes;
        // the other two and "ATH" must not follow.
        ASSERT_EQ(serial.commands.size(), 2);
        EXPECT_EQ(serial.commands[1], QStringLiteral("ATM2X4DT12345678,,,,##1424310424310424;\r"));
        EXPECT_EQ(serial.log.last(), QStringLiteral("PortOpen false"));
        EXPECT_TRUE(attempt.failed());
        if (settings.NoMessages == QStringLiteral("0")) {
            EXPECT_TRUE(boxes.showedOne(QStringLiteral(
                "Modem Error - 1100\r\nPlease check Modem setup in Control Panel.")));
        } else {
            EXPECT_EQ(boxes.count(), 0);
        }
        expectIdleAfterwards();
    }
}

// Each event arrives while a page waits for the answer to "AT".
TEST_F(ModemDialogueTest, OnlyEventsAboveSevenAreErrors) {
    // Sends one page and raises the event right after its first command. Clearing commands first
    // is essential, because the hook recognises "AT" by the count being 1. The hook holds the
    // event by value and takes the place of the one from the call before.
    const auto pageWithEvent = [this](int event) {
        serial.commands.clear();
        serial.onOutput([this, event] {
            if (serial.commands.size() == 1)
                serial.raiseEvent(event);
        });
        return dialogue.SendPage(QStringLiteral("HI"));
    };
    for (int event : {1, 2, 7}) {
        EXPECT_EQ(pageWithEvent(event).outcome, PageAttempt::Outcome::Sent) << event;
        EXPECT_EQ(serial.commands.last(), QStringLiteral("ATH\r")) << event;
    }
    EXPECT_EQ(boxes.count(), 0);
    // Event 0 ends the page as well, although it is below seven: what passes is tested with 1, 2
    // and 7, and 8 is the first number above them that fails.
    for (int event : {0, 8, 1001}) {
        EXPECT_EQ(pageWithEvent(event).outcome, PageAttempt::Outcome::ModemError) << event;
        EXPECT_EQ(serial.commands.size(), 1) << event;
    }
    ASSERT_EQ(boxes.count(), 3);
    // The pages with events 1, 2 and 7 showed no box, so the boxes are in the order 0, 8, 1001 and
    // index 1 belongs to event 8.
    EXPECT_EQ(boxes.shown()[1].text,
              QStringLiteral("Modem Error - 8\r\nPlease check Modem setup in Control Panel."));
}

TEST_F(ModemDialogueTest, RefusedPortIsAFailedSendWithTheControlsDescription) {
    struct Case {
        const char* comPort;
        const char* failingOperation;
        const char* description;
    };
    // The first row scripts no failure, because the control itself refuses that port number. The
    // other two let PortOpen fail with the given text, which must reach the box unchanged.
    const Case cases[] = {
        {"", "", "Invalid port number"},
        {"1", "PortOpen", "/dev/ttyS0: in use by process 1234"},
        {"3", "PortOpen", "/dev/ttyS2: no such device"},
    };
    for (const Case& c : cases) {
        for (const char* noMessages : {"0", "1"}) {
            SCOPED_TRACE(testing::Message() << c.description << ", NoMessages " << noMessages);
            serial.log.clear();
            boxes.clear();
            settings.ComPort = QString::fromLatin1(c.comPort);
            settings.NoMessages = QString::fromLatin1(noMessages);
            if (*c.failingOperation)
                serial.failOn(QString::fromLatin1(c.failingOperation),
                              QString::fromLatin1(c.description));

            const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"));

            // The list is not cleared between the rows, so this also proves that none of the
            // earlier rows sent a command.
            EXPECT_TRUE(serial.commands.isEmpty());
            EXPECT_TRUE(attempt.failed());
            if (settings.messagesShown()) {
                EXPECT_TRUE(boxes.showedOne(QString::fromLatin1(c.description)));
            } else {
                EXPECT_EQ(boxes.count(), 0);
            }
            expectIdleAfterwards();
        }
    }
}

TEST_F(ModemDialogueTest, FailedSendMidwayClosesThePort) {
    // The hook runs when "AT" has already been recorded, so the failure strikes the next output,
    // the dial command. A failed output is not added to commands, which is why "AT" remains the
    // only entry.
    serial.onOutput([this] {
        if (serial.commands.size() == 1)
            serial.failOn(QStringLiteral("Output"),
                          QStringLiteral("/dev/ttyS0: Input/output error"));
    });
    const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"));
    EXPECT_EQ(serial.commands, QStringList{QStringLiteral("AT\r")});
    EXPECT_TRUE(boxes.showedOne(QStringLiteral("/dev/ttyS0: Input/output error")));
    // The port was open when the output failed, so closing it must not depend on the commands
    // having gone through.
    EXPECT_EQ(serial.log.last(), QStringLiteral("PortOpen false"));
    EXPECT_TRUE(attempt.failed());
    expectIdleAfterwards();
}

// A scheduled page that will be tried again shows no box for a failure that
// may pass (its record tells it); the last try, and a failure of the
// settings, show theirs as always.
TEST_F(ModemDialogueTest, AFailureThatWillBeTriedAgainShowsNoBox) {
    struct Case {
        const char* what;
        bool retryFollows;
        const char* pagingSequence;
        int boxes;
    };
    // A failure of the port may pass before the next try, so its box waits for the last one. A
    // wrong sequence fails in the same way each time and is told at once. That row has to stay
    // last, because its sequence is not put back afterwards.
    const Case cases[] = {
        {"the port cannot be opened, a retry follows", true, nullptr, 0},
        {"the port cannot be opened, the last try", false, nullptr, 1},
        {"a paging sequence that cannot be cut, a retry follows", true, "AT<M>DT12345678", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        // The failure is set for the third row too, but there the sequence is rejected before the
        // port is opened.
        serial.failOn(QStringLiteral("PortOpen"), QStringLiteral("/dev/ttyS2: no such device"));
        if (c.pagingSequence)
            settings.PagingSequence = QString::fromLatin1(c.pagingSequence);
        PageRequest request = PageRequest::scheduled(QStringLiteral("09:00"), 0);
        request.attempt = 2;
        request.retryFollows = c.retryFollows;

        const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"), request);

        EXPECT_TRUE(attempt.failed());
        // The attempt number from the request must come back in the result, so that a record can
        // tell which try this was.
        EXPECT_EQ(attempt.attempt, 2);
        EXPECT_EQ(boxes.count(), c.boxes);
        expectIdleAfterwards();
    }
}

// Blanks round the number are ignored, 2.6 becomes 3, and a text that is not a number, such as
// "COM1", becomes 0.
TEST_F(ModemDialogueTest, PortNumberIsComPortRounded) {
    const std::pair<const char*, const char*> cases[] = {
        {"1", "CommPort 1"}, {" 4 ", "CommPort 4"}, {"2.6", "CommPort 3"}, {"COM1", "CommPort 0"}};
    for (const auto& [comPort, expected] : cases) {
        serial.log.clear();
        settings.ComPort = QString::fromLatin1(comPort);
        // CommPort is set before Settings, so failing the second step ends the page just after the
        // value under test has been logged.
        serial.failOn(QStringLiteral("Settings"), QStringLiteral("stop here"));
        dialogue.SendPage(QStringLiteral("HI"));
        ASSERT_FALSE(serial.log.isEmpty());
        EXPECT_EQ(serial.log.first(), QString::fromLatin1(expected)) << comPort;
    }
}

TEST_F(ModemDialogueTest, DialTextIsCutIntoCommandsOfThirtyCharacters) {
    // With nothing before or after the place of the message, the text to dial is just the codes:
    // "#1" for letter mode and one "7" for each "X".
    settings.PagingSequence = QStringLiteral("ATDT<M>");
    struct Case {
        QString message;
        QString letterModeCode;
        QStringList dialCommands;
    };
    // The two rows lie on either side of the limit. 28 letters give 2 + 28 = 30 characters and
    // just fill one command; 29 give 31, and the last "7" goes into a second command that repeats
    // "ATDT".
    const Case cases[] = {
        {QString(28, u'X'),
         QStringLiteral("#1"),
         {QStringLiteral("ATDT#1") + QString(28, u'7') + QStringLiteral(";\r")}},
        {QString(29, u'X'),
         QStringLiteral("#1"),
         {QStringLiteral("ATDT#1") + QString(28, u'7') + QStringLiteral(";\r"),
          QStringLiteral("ATDT7;\r")}},
    };
    for (const Case& c : cases) {
        serial.commands.clear();
        settings.KeyMap[0].Code = c.letterModeCode;
        const PageAttempt attempt = dialogue.SendPage(c.message);
        const QStringList expected = QStringList{QStringLiteral("AT\r")} + c.dialCommands +
                                     QStringList{QStringLiteral("ATH\r")};
        EXPECT_EQ(serial.commands, expected);
        EXPECT_FALSE(attempt.failed());
    }
}

TEST_F(ModemDialogueTest, BadPagingSequenceIsAFailedSendThatNeverTouchesThePort) {
    // The first sequence has no place for the message, the second has it ahead of the dial
    // command, and the third is empty. Each is told with a text that names "<M>".
    for (const char* sequence : {"ATDT12345678,,,,#**,", "AT<M>DT12345678", ""}) {
        for (const char* noMessages : {"0", "1"}) {
            SCOPED_TRACE(testing::Message() << sequence << ", NoMessages " << noMessages);
            boxes.clear();
            settings.PagingSequence = QString::fromLatin1(sequence);
            settings.NoMessages = QString::fromLatin1(noMessages);
            const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"));

            // The log is not cleared in these loops, so it must stay empty over all six pages. The
            // sequence is therefore checked before even the port number is set.
            EXPECT_TRUE(serial.log.isEmpty());
            EXPECT_TRUE(attempt.failed());
            if (settings.messagesShown()) {
                ASSERT_EQ(boxes.count(), 1);
                EXPECT_TRUE(boxes.shown()[0].text.contains(QStringLiteral("\"<M>\"")));
                EXPECT_EQ(boxes.shown()[0].icon, MessageBoxes::Icon::Stop);
                EXPECT_EQ(boxes.shown()[0].title, Title);
            } else {
                EXPECT_EQ(boxes.count(), 0);
            }
            expectIdleAfterwards();
        }
    }
}

} // namespace

TEST_F(ModemDialogueTest, AKeyMapLackingCodesIsAFailedSendThatNeverTouchesThePort) {
    const SettingsState complete = settings;
    const struct {
        const char* what;
        int row;          // 1-based row that is damaged
        const char* code; // its new code
        const char* problem;
    } cases[] = {
        {"no letter-mode code", 1, "", "the letter mode (row 1)"},
        {"a letter without a code", 3, "", "H"},
        {"a code the modem cannot dial", 5, "1;0", "Space"},
    };
    for (const auto& c : cases) {
        for (const char* noMessages : {"0", "1"}) {
            SCOPED_TRACE(testing::Message() << c.what << ", NoMessages " << noMessages);
            boxes.clear();
            // Each pass damages a single row, so the whole key map is restored first; otherwise
            // the damage of an earlier case would be reported again.
            settings = complete;
            settings.keyMapRow(c.row).Code = QString::fromLatin1(c.code);
            settings.NoMessages = QString::fromLatin1(noMessages);
            const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI 5 A"));

            EXPECT_TRUE(serial.log.isEmpty());
            EXPECT_TRUE(attempt.failed());
            // The key map holds the letter as "h", but the box names it in upper case, as "H". For
            // the first case the text ends in "the letter mode (row 1)."
            const QString text = QStringLiteral("KeyMap.dat has no dialable code for ") +
                                 QLatin1String(c.problem) + u'.';
            if (settings.messagesShown())
                EXPECT_TRUE(boxes.showedOne(text, MessageBoxes::Icon::Stop));
            else
                EXPECT_EQ(boxes.count(), 0);
            expectIdleAfterwards();
        }
    }
}

TEST_F(ModemDialogueTest, PageStartedWhileOneRunsIsRefusedAndTheRunningPageGoesOn) {
    std::optional<PageAttempt> second;
    // Another part of the program asks for a page while the first waits for "OK".
    serial.onOutput([&] {
        if (serial.commands.size() == 1) {
            // The timer puts the second call outside the output itself, in the events that run
            // while the first page waits. The test for the first command makes sure that this is
            // asked just once.
            QTimer::singleShot(0, [&] {
                second = dialogue.SendPage(QStringLiteral("OTHER"));
                // Being refused must not clear the busy state or close the port, since both belong
                // to the page still running.
                EXPECT_TRUE(dialogue.isSending());
                EXPECT_TRUE(serial.portOpen());
            });
        }
    });

    const PageAttempt first = dialogue.SendPage(QStringLiteral("HI 5 A"));

    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->outcome, PageAttempt::Outcome::Busy);
    EXPECT_EQ(second->message, QStringLiteral("OTHER"));
    EXPECT_EQ(serial.commands,
              (QStringList{QStringLiteral("AT\r"),
                           QStringLiteral("ATM2X4DT12345678,,,,##1424310#20510#12;\r"),
                           QStringLiteral("ATM2X4DT1**,;\r"), QStringLiteral("ATH\r")}));
    // One opening in the log, together with the unbroken list of commands, shows that the second
    // page never reached the port.
    EXPECT_EQ(serial.log.count(QStringLiteral("PortOpen true")), 1);
    EXPECT_EQ(first.outcome, PageAttempt::Outcome::Sent);
    EXPECT_EQ(first.message, QStringLiteral("HI 5 A"));
    EXPECT_EQ(boxes.count(), 0);
    expectIdleAfterwards();
}

// Cut short from outside (the program ends) while it waits for the answer to
// "AT": nothing more is sent, not even "ATH", the port is closed and the page
// ends as failed without a box of its own.
TEST_F(ModemDialogueTest, AbortDuringAPageSendsNothingMoreAndClosesThePort) {
    serial.script({Reply::Silent});
    serial.onOutput([this] {
        // 200 real milliseconds are about 10 fake seconds, well inside the 30-second wait, so it
        // is the abort and not the time-out that ends the page.
        if (serial.commands.size() == 1)
            QTimer::singleShot(200, [this] { dialogue.abort(); });
    });

    const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"));

    EXPECT_EQ(serial.commands, QStringList{QStringLiteral("AT\r")});
    EXPECT_EQ(serial.log.last(), QStringLiteral("PortOpen false"));
    EXPECT_EQ(attempt.outcome, PageAttempt::Outcome::ModemError);
    EXPECT_EQ(attempt.detail, QStringLiteral("the page was aborted"));
    EXPECT_EQ(boxes.count(), 0);
    expectIdleAfterwards();

    // The next page is not affected.
    serial.onOutput({});
    serial.commands.clear();
    // The abort applies to the page that was running and must not be remembered, or this page
    // would end before its "ATH".
    EXPECT_EQ(dialogue.SendPage(QStringLiteral("HI")).outcome, PageAttempt::Outcome::Sent);
    EXPECT_EQ(serial.commands.last(), QStringLiteral("ATH\r"));
}

TEST_F(ModemDialogueTest, OneDialoguePerSerialControl) {
    // The failed constructor must leave the control as it was, still reporting its events to the
    // first dialogue.
    EXPECT_THROW(ModemDialogue(settings, serial, clock, boxes, pointer), std::logic_error);

    // The first dialogue still hears the control's error events.
    serial.script({Reply::Ok, Reply::ErrorEvent});
    EXPECT_TRUE(dialogue.SendPage(QStringLiteral("HI")).failed());
    // The page would fail even if the event were not heard, but only after a 30-second time-out.
    // Ending within 10 fake seconds, the pause before the dial command included, proves that the
    // event arrived.
    EXPECT_LT(clock.secondsWithFractions() - 10 * 3600, 10);
}

// Settings that cannot page are found as the page's first step: while their
// box waits for somebody, a page asked for meanwhile is refused as busy, and
// the refused page has the outcome of its own problem.
TEST_F(ModemDialogueTest, APageAskedForWhileARefusalIsToldIsRefusedAsBusy) {
    const SettingsState complete = settings;
    const struct {
        const char* what;
        std::function<void(SettingsState&)> spoil;
        QString message;
        PageAttempt::Outcome outcome;
    } cases[] = {
        {"a letter without a code", [](SettingsState& s) { s.keyMapRow(3).Code.clear(); },
         QStringLiteral("HI"), PageAttempt::Outcome::BadKeyMap},
        {"a paging sequence without a place for the message",
         [](SettingsState& s) { s.PagingSequence = QStringLiteral("ATDT12345"); },
         QStringLiteral("HI"), PageAttempt::Outcome::BadSequence},
        {"a page longer than a page may dial", [](SettingsState&) {}, QString(700, u'X'),
         PageAttempt::Outcome::BadSetting},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        boxes.clear();
        settings = complete;
        c.spoil(settings);
        std::optional<PageAttempt> meanwhile;
        bool sendingWhileTold = false;
        bool asked = false;
        boxes.onShow([&](const ScriptedMessageBoxes::Shown&) {
            // The handler itself asks for a page, so this guard keeps a box shown for that page
            // from starting yet another one.
            if (asked)
                return;
            asked = true;
            sendingWhileTold = dialogue.isSending();
            meanwhile = dialogue.SendPage(QStringLiteral("OTHER"));
        });

        const PageAttempt refused = dialogue.SendPage(c.message);

        EXPECT_EQ(refused.outcome, c.outcome) << refused.detail.toStdString();
        EXPECT_EQ(boxes.count(), 1);
        EXPECT_TRUE(sendingWhileTold);
        ASSERT_TRUE(meanwhile.has_value());
        // "OTHER" meets the same spoiled settings, and in the first row it even contains the
        // letter without a code. That the answer is still Busy shows that a running page is looked
        // for before the settings are checked.
        EXPECT_EQ(meanwhile->outcome, PageAttempt::Outcome::Busy);
        // Both pages end before the first port operation: the refused one because of its settings,
        // the other because it came meanwhile.
        EXPECT_TRUE(serial.log.isEmpty());
        expectIdleAfterwards();
    }
}
