/*
 * Sends whole pages through the termios serial control to a modem simulator at the far end of a
 * pseudo-terminal, then checks the bytes that arrived, the boxes shown and the state left behind.
 * A test builds a ModemOnPty from a script of modem answers and calls SendPage, which returns when
 * the page has ended, so the checks simply follow the call. Tests that sit out the 30-second wait
 * use a FakeClock pushed on by a ClockDriver; the others run on the system clock and take real
 * time for the pauses. The clock is declared before the ModemOnPty because the dialogue inside
 * refers to it.
 */
#include "tests/support/QtPrinters.h"
// The modem dialogue over the real serial layer, against the modem simulator
// on a pseudo-terminal.
#include "dispatch/ModemDialogue.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "platform/serial/TermiosSerialControl.h"
#include "settings/SettingsState.h"
#include "tests/dispatch/ClockDriver.h"
#include "tests/dispatch/MixedMessageSettings.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SimulatedModemPort.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <memory>

namespace {

const QString Title = QStringLiteral("Tamsel Quorvane 3.0");
// At this rate a wait of 30 fake seconds takes 600 real milliseconds.
constexpr double Tick = 0.05; // fake seconds per real millisecond, for the long waits

// One page over a pseudo-terminal: the simulator answers as scripted behind
// port 1 of the real serial control.
class ModemOnPty {
public:
    // The settings are filled after the dialogue has been built from them. That is early enough,
    // since they matter only from SendPage on, and a test may still change them up to that call.
    explicit ModemOnPty(ModemSimulator::Script script, const Clock& clock)
        : simulated(std::move(script)), modem(simulated.modem), port(simulated.control),
          dialogue(settings, port, clock, boxes, pointer) {
        fillMixedMessageSettings(settings);
    }

    // Owns the simulator and the serial control that the two references below point to. It has to
    // stay the first member, so that it exists before them and outlives the dialogue.
    SimulatedModemPort simulated;
    ModemSimulator& modem;
    TermiosSerialControl& port;
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    QtMousePointer pointer;
    ModemDialogue dialogue;

    // Holds for failed pages as well as sent ones. Qt keeps override cursors on a stack, so a
    // single missing restore would leave a cursor set for the whole application and fail here.
    void expectIdleAfterwards() const {
        EXPECT_FALSE(dialogue.isSending());
        EXPECT_FALSE(port.portOpen());
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
};

TEST(ModemDialogueOverPty, MixedMessageReachesTheModemByteForByte) {
    SystemClock clock;
    ModemOnPty pty({}, clock);

    const PageAttempt attempt = pty.dialogue.SendPage(QStringLiteral("HI 5 A"));

    // The text to dial is "12345678,,,,#", the codes "#1424310#20510#121" and "**,", which is 13 +
    // 18 + 3 = 34 characters. The first command takes 30 of them, so the code 21 of the "A" is
    // split between the two commands. "ATM2X4DT" and ";" are put round each part and are not
    // counted.
    const QByteArray expected = "AT\r"
                                "ATM2X4DT12345678,,,,##1424310#20510#12;\r"
                                "ATM2X4DT1**,;\r"
                                "ATH\r";
    // The simulator reads on its own side of the terminal, so the last bytes may still be under
    // way when SendPage returns. Waiting for the full length first keeps the comparison from
    // running too early.
    EXPECT_TRUE(pty.modem.waitForBytes(int(expected.size()), 2000));
    EXPECT_EQ(pty.modem.receivedBytes(), expected);
    EXPECT_FALSE(attempt.failed());
    EXPECT_EQ(pty.boxes.count(), 0);
    pty.expectIdleAfterwards();
}

TEST(ModemDialogueOverPty, OkInTwoPiecesIsRecognised) {
    SystemClock clock;
    ModemSimulator::Script script;
    script.splitOk = true;
    ModemOnPty pty(script, clock);

    const PageAttempt attempt = pty.dialogue.SendPage(QStringLiteral("HI"));

    EXPECT_FALSE(attempt.failed());
    // "HI" gives 13 + 6 + 3 = 22 characters to dial, which fit one command, hence three lines with
    // "AT" and "ATH".
    EXPECT_TRUE(pty.modem.waitForLines(3, 2000));
    EXPECT_EQ(pty.modem.receivedLines(),
              (QStringList{QStringLiteral("AT"), QStringLiteral("ATM2X4DT12345678,,,,##14243**,;"),
                           QStringLiteral("ATH")}));
}

// Modems that never give "OK" are waited for 30 seconds of a fake clock that
// runs fast; then the page is given up with the time-out box and the port closed.
TEST(ModemDialogueOverPty, NoOkTimesOutAndNothingFollows) {
    struct Case {
        const char* name;
        ModemSimulator::Script script;
        QStringList lines;
    };
    ModemSimulator::Script silent;
    silent.silent = true;
    ModemSimulator::Script error;
    error.errorForDial = true;
    ModemSimulator::Script lower;
    lower.lowerCaseOk = true;
    // The lines are all that the modem may have received when the page is given up. An "ERROR"
    // does not end the wait early: it counts as no answer, just as the lower-case "ok" does.
    const Case cases[] = {
        {"silent", silent, {QStringLiteral("AT")}},
        {"ERROR", error, {QStringLiteral("AT"), QStringLiteral("ATM2X4DT12345678,,,,##14243**,;")}},
        {"ok", lower, {QStringLiteral("AT")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeClock clock(QDate(2026, 3, 2), 8 * 3600);
        ClockDriver driver(clock, Tick);
        ModemOnPty pty(c.script, clock);
        pty.settings.NoMessages = QStringLiteral("1"); // the time-out box shows regardless
        double shownAt = -1;
        // The time is taken inside the handler because the driver keeps the clock running after
        // the box.
        pty.boxes.onShow(
            [&](const ScriptedMessageBoxes::Shown&) { shownAt = clock.secondsWithFractions(); });

        const PageAttempt attempt = pty.dialogue.SendPage(QStringLiteral("HI"));

        ASSERT_EQ(pty.boxes.count(), 1) << "failed " << attempt.failed() << ", lines "
                                        << pty.modem.receivedLines().join(u'|').toStdString();
        EXPECT_EQ(pty.boxes.shown()[0].text, ModemTimeoutText);
        EXPECT_EQ(pty.boxes.shown()[0].icon, MessageBoxes::Icon::Stop);
        EXPECT_EQ(pty.boxes.shown()[0].title, Title);
        // The last command went out after the pauses that follow each "OK";
        // the fast clock turns milliseconds of the simulator's answer into
        // tenths of seconds, so only the upper bound is generous here.
        const double waited = shownAt - 8 * 3600 - double(c.lines.size() - 1);
        // With one line the limits are 29.5 and 35.5 seconds. With two, one second has been taken
        // off for the pause before the dial command, and the limits widen to 29 and 36.
        EXPECT_GE(waited, 29.5 - 0.5 * double(c.lines.size() - 1));
        EXPECT_LE(waited, 30.5 + 0.5 * double(c.lines.size() - 1) + 5);
        EXPECT_TRUE(attempt.failed());
        pty.expectIdleAfterwards();
        EXPECT_EQ(pty.modem.receivedLines(), c.lines);
    }
}

TEST(ModemDialogueOverPty, SilentModemAtMidnightTimesOutThirtySecondsLater) {
    FakeClock clock(QDate(2026, 12, 31), 23 * 3600 + 59 * 60 + 50);
    ClockDriver driver(clock, Tick);
    ModemSimulator::Script silent;
    silent.silent = true;
    ModemOnPty pty(silent, clock);
    QDate shownOn;
    double shownAt = -1;
    pty.boxes.onShow([&](const ScriptedMessageBoxes::Shown&) {
        shownOn = clock.today();
        shownAt = clock.secondsWithFractions();
    });

    const PageAttempt attempt = pty.dialogue.SendPage(QStringLiteral("HI"));

    EXPECT_TRUE(pty.boxes.showedOne(ModemTimeoutText));
    EXPECT_EQ(shownOn, QDate(2027, 1, 1));
    // The page starts ten seconds before midnight, so the 30 seconds end at about 20 seconds into
    // the new day. A deadline kept as a plain second of the day would never be reached.
    EXPECT_GE(shownAt, 19.5);
    EXPECT_LE(shownAt, 20.5 + 2);
    EXPECT_EQ(pty.modem.receivedLines(), QStringList{QStringLiteral("AT")});
    EXPECT_TRUE(attempt.failed());
    pty.expectIdleAfterwards();
}

TEST(ModemDialogueOverPty, HangUpDuringTheSecondDialCommandAborts) {
    SystemClock clock;
    ModemSimulator::Script script;
    script.hangUpAfter = 3; // "AT", the first dial command, then the second
    ModemOnPty pty(script, clock);

    const PageAttempt attempt = pty.dialogue.SendPage(QStringLiteral("HI 5 A"));

    EXPECT_TRUE(pty.modem.hungUp());
    EXPECT_EQ(pty.modem.receivedLines(),
              (QStringList{QStringLiteral("AT"),
                           QStringLiteral("ATM2X4DT12345678,,,,##1424310#20510#12;"),
                           QStringLiteral("ATM2X4DT1**,;")}));
    // The box carries the number of the control's error event, so the lost line is told as a modem
    // error and not as a time-out. No "ATH" follows, since nobody is left to hear it.
    EXPECT_TRUE(pty.boxes.showedOne(
        QStringLiteral("Modem Error - %1\r\nPlease check Modem setup in Control Panel.")
            .arg(int(SerialControl::comEventIOError))));
    EXPECT_TRUE(attempt.failed());
    pty.expectIdleAfterwards();
}

TEST(ModemDialogueOverPty, MissingPortIsReportedWithItsDevice) {
    SystemClock clock;
    ModemOnPty pty({}, clock);
    QTemporaryDir folder;
    const QString missing = folder.filePath(QStringLiteral("ttyNone"));
    // This control maps whatever port number it is given to a path in the new, empty folder. It
    // needs a dialogue of its own, because pty.dialogue works on pty.port; the settings, boxes and
    // pointer are borrowed.
    TermiosSerialControl port([&](int) { return missing; }, QString());
    ModemDialogue dialogue(pty.settings, port, clock, pty.boxes, pty.pointer);

    const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI"));

    ASSERT_EQ(pty.boxes.count(), 1);
    EXPECT_TRUE(pty.boxes.shown()[0].text.startsWith(missing + u':'))
        << pty.boxes.shown()[0].text.toStdString();
    EXPECT_EQ(pty.boxes.shown()[0].icon, MessageBoxes::Icon::Stop);
    EXPECT_TRUE(attempt.failed());
    EXPECT_FALSE(dialogue.isSending());
    EXPECT_FALSE(port.portOpen());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(ModemDialogueOverPty, BusyPortIsRefusedAndLeftToItsHolder) {
    SystemClock clock;
    ModemOnPty pty({}, clock);
    // Another user of the same device, sharing the lock folder.
    TermiosSerialControl holder([&](int) { return pty.modem.devicePath(); },
                                pty.simulated.lockFolder());
    // The holder has to open the device before the page starts. Both controls use the same lock
    // folder, which lets the second one find the device taken.
    holder.setPortOpen(true);

    const PageAttempt attempt = pty.dialogue.SendPage(QStringLiteral("HI"));

    ASSERT_EQ(pty.boxes.count(), 1);
    const QString text = pty.boxes.shown()[0].text;
    EXPECT_TRUE(text.contains(pty.modem.devicePath())) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("in use"))) << text.toStdString();
    EXPECT_TRUE(attempt.failed());
    pty.expectIdleAfterwards();
    // A refused page must neither close the holder's port nor send a byte to the modem that the
    // holder is using.
    EXPECT_TRUE(holder.portOpen());
    EXPECT_TRUE(pty.modem.receivedBytes().isEmpty());
}

} // namespace
