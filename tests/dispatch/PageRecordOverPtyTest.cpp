/*
 * Sends pages through a ModemDialogue and compares what lands in its PageLog with what the caller
 * got back, what the simulated modem received and which boxes were shown. A page travels from
 * SendPage through the serial control to the simulator's pseudo-terminal, and its PageAttempt
 * comes back twice: as the return value and through the recorder set on the dialogue. Long
 * time-outs run on a FakeClock that a ClockDriver moves forward, while the other tests use the
 * real clock. SendPage blocks its caller but lets timers fire meanwhile, and two tests need this
 * to free a port or to start a second page in the middle of a call.
 */
#include "tests/support/QtPrinters.h"
// Every call of SendPage leaves one record in the page log, with the outcome
// and the device as the modem dialogue met them: real pages over the serial
// layer against the modem simulator on a pseudo-terminal.
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageLog.h"
#include "dispatch/PageRecordJson.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "platform/serial/TermiosSerialControl.h"
#include "settings/SettingsState.h"
#include "tests/dispatch/ClockDriver.h"
#include "tests/dispatch/MixedMessageSettings.h"
#include "tests/dispatch/PageAttemptPrinter.h"
#include "tests/support/FakeClock.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/SimulatedModemPort.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>
#include <optional>

namespace {

// At this rate a wait of 30 fake seconds takes 30 / 0.05 = 600 real milliseconds, and a minute
// takes 1200. A larger value shortens the tests but also magnifies real delays: 100 ms lost by a
// busy machine already count as 5 fake seconds against the upper bounds on durations below.
constexpr double Tick = 0.05; // fake seconds per real millisecond, for the long waits

PageAttempt::Outcome outcomeOf(const PageAttempt& attempt) {
    return attempt.outcome;
}

// A page log in a temporary folder with the modem dialogue it records.
struct LoggedModem {
    // The log's error callback captures this, and log and dialogue are built on the members
    // declared above them. Keep those two last, with log before dialogue: members are destroyed in
    // reverse, so the dialogue goes before its recorder, and both go before the settings, boxes
    // and folder. The port and the clock belong to the caller, who declares them first so that
    // they outlive this object.
    LoggedModem(SerialControl& port, const Clock& clock)
        : log(folder.path(), settings, boxes, [this](const QString& line) { errorLines << line; }),
          dialogue(settings, port, clock, boxes, pointer) {
        fillMixedMessageSettings(settings);
        dialogue.setRecorder(&log);
    }

    QTemporaryDir folder;
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    QtMousePointer pointer;
    QStringList errorLines;
    PageLog log;
    ModemDialogue dialogue;
};

TEST(PageRecordOverPty, EachOutcomeGivesOneRecordWithItsDevice) {
    // Each row pairs a simulator script with the outcome and a piece of the detail text that it
    // must lead to.
    struct Case {
        const char* name;
        ModemSimulator::Script script;
        PageAttempt::Outcome outcome;
        QString detailContains; // names the command or the reason
    };
    ModemSimulator::Script silent;
    // A modem that answers nothing fails at the very first command, so the detail names "AT" and
    // not the dial command.
    silent.silent = true;
    ModemSimulator::Script error;
    error.errorForDial = true;
    ModemSimulator::Script hangUp;
    // The first command is the plain "AT", which makes the dial command the second; hence the
    // detail expected below names the dial command.
    hangUp.hangUpAfter = 2; // on the first dial command
    const Case cases[] = {
        {"sent", {}, PageAttempt::Outcome::Sent, QString()},
        {"silent", silent, PageAttempt::Outcome::NoAnswer, QStringLiteral("no \"OK\" to \"AT\"")},
        {"ERROR", error, PageAttempt::Outcome::ModemError,
         QStringLiteral("\"ERROR\" to \"ATM2X4DT12345678,,,,##14243**,;\"")},
        {"hang-up", hangUp, PageAttempt::Outcome::HungUp,
         QStringLiteral("\"ATM2X4DT12345678,,,,##14243**,;\"")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // 8 * 3600 = 28800 seconds after midnight is 08:00, the start that record.began is
        // compared with below.
        FakeClock clock(QDate(2026, 3, 2), 8 * 3600);
        ClockDriver driver(clock, Tick);
        SimulatedModemPort simulated(c.script);
        LoggedModem logged(simulated.control, clock);
        // With "1" the log reports trouble of its own as an error line instead of a box, as the
        // last test shows. The check for empty errorLines at the end of the loop therefore tells
        // that the record was written without trouble.
        logged.settings.NoMessages = QStringLiteral("1");

        const PageAttempt attempt = logged.dialogue.SendPage(
            QStringLiteral("HI"), PageRequest::scheduled(QStringLiteral("08:00"), 0));

        const QList<PageAttempt> records = logged.log.records();
        // An ASSERT leaves the whole test, so the remaining cases do not run after a failure here;
        // it has to stop because first() must not be called on an empty list.
        ASSERT_EQ(records.size(), 1);
        const PageAttempt& record = records.first();
        EXPECT_EQ(outcomeOf(record), c.outcome) << record.detail.toStdString();
        EXPECT_TRUE(record.detail.contains(c.detailContains)) << record.detail.toStdString();
        EXPECT_EQ(record.device, simulated.modem.devicePath());
        EXPECT_EQ(record.comPort, QStringLiteral("1"));
        EXPECT_EQ(record.message, QStringLiteral("HI"));
        EXPECT_EQ(record.origin, PageAttempt::Origin::Schedule);
        EXPECT_EQ(record.timeText, QStringLiteral("08:00"));
        EXPECT_EQ(record.began, QDateTime(QDate(2026, 3, 2), QTime(8, 0)));
        // The caller is told the same story as the log.
        EXPECT_EQ(PageRecordJson::toLine(attempt), PageRecordJson::toLine(record));
        EXPECT_EQ(attempt.failed(), c.outcome != PageAttempt::Outcome::Sent);
        EXPECT_FALSE(logged.dialogue.isSending());
        EXPECT_TRUE(logged.errorLines.isEmpty());
    }
}

TEST(PageRecordOverPty, TimedOutPageIsRecordedBeforeItsBoxWithHowLongItTook) {
    // The clock is fake because the modem stays silent until the dialogue gives up, which would
    // otherwise take about half a minute of real time.
    FakeClock clock(QDate(2026, 3, 2), 8 * 3600);
    ClockDriver driver(clock, Tick);
    SimulatedModemPort simulated(scripted(&ModemSimulator::Script::silent, true));
    LoggedModem logged(simulated.control, clock);

    // The time-out box waits for somebody even when unattended: the record
    // is there while it is open.
    qsizetype recordsAtTheBox = -1;
    // The count is taken inside the box's callback, while SendPage has not yet returned. It starts
    // at -1, so the final check for 1 fails both when no box came up and when the record was
    // written after the box.
    logged.boxes.onShow(
        [&](const ScriptedMessageBoxes::Shown&) { recordsAtTheBox = logged.log.records().size(); });

    // Without a PageRequest the page belongs to neither the schedule nor a test: its origin is
    // Other and it has no lateness, as checked below.
    logged.dialogue.SendPage(QStringLiteral("HI"));

    const QList<PageAttempt> records = logged.log.records();
    ASSERT_EQ(records.size(), 1);
    // The bounds are in fake time: 29500 to 36000 ms are 590 to 720 real milliseconds at Tick. The
    // upper one leaves room for the clock's steps and a slow machine.
    EXPECT_GE(records[0].durationMs, 29500);
    EXPECT_LE(records[0].durationMs, 36000);
    EXPECT_EQ(records[0].origin, PageAttempt::Origin::Other);
    EXPECT_FALSE(records[0].lateSeconds.has_value());
    EXPECT_TRUE(logged.boxes.showedOne(ModemTimeoutText));
    EXPECT_EQ(recordsAtTheBox, 1);
}

TEST(PageRecordOverPty, PortsThatCannotBeUsedAreRecordedWithTheSerialLayersDescription) {
    SystemClock clock;
    SimulatedModemPort simulated;
    // Another user of the modem's device, sharing the lock folder.
    TermiosSerialControl holder([&](int) { return simulated.modem.devicePath(); },
                                simulated.lockFolder());
    // The port must be held before the page below is sent. Both controls use the same lock folder,
    // which is how the dialogue's control can find out about this holder.
    holder.setPortOpen(true);
    LoggedModem busy(simulated.control, clock);

    busy.dialogue.SendPage(QStringLiteral("HI"), PageRequest::test());

    QTemporaryDir folder;
    // The temporary folder is new and nothing creates this name in it, so the device is certain to
    // be missing on whatever machine runs the test.
    const QString missing = folder.filePath(QStringLiteral("ttyNone"));
    TermiosSerialControl nowhere([&](int) { return missing; }, QString());
    LoggedModem absent(nowhere, clock);

    absent.dialogue.SendPage(QStringLiteral("HI"), PageRequest::test());

    struct Expected {
        // A reference, because a LoggedModem cannot be copied: it owns a QTemporaryDir. Both
        // objects live to the end of the test.
        LoggedModem& logged;
        QString device;
        QString reason;
    };
    for (const Expected& e :
         {Expected{busy, simulated.modem.devicePath(), QStringLiteral("in use")},
          Expected{absent, missing, QString()}}) {
        SCOPED_TRACE(e.device.toStdString());
        const QList<PageAttempt> records = e.logged.log.records();
        ASSERT_EQ(records.size(), 1);
        EXPECT_EQ(records[0].outcome, PageAttempt::Outcome::PortUnavailable);
        EXPECT_EQ(records[0].origin, PageAttempt::Origin::Test);
        EXPECT_EQ(records[0].device, e.device);
        // The description the failure box showed, naming the device.
        ASSERT_EQ(e.logged.boxes.shown().size(), 1);
        EXPECT_EQ(records[0].detail, e.logged.boxes.shown()[0].text);
        EXPECT_TRUE(records[0].detail.startsWith(e.device + u':'))
            << records[0].detail.toStdString();
        EXPECT_TRUE(records[0].detail.contains(e.reason)) << records[0].detail.toStdString();
    }
    // The refused page must not have taken the port away from its holder.
    EXPECT_TRUE(holder.portOpen());
}

// A scheduled page whose port another program holds waits for it: sent once
// the holder lets go, or failed naming the holder after a minute.
TEST(PageRecordOverPty, AScheduledPageWaitsUpToAMinuteForAPortAnotherProgramHolds) {
    // The modem and the holder are shared by both blocks below: the first lets the port go during
    // the wait, the second keeps it held to the end.
    SimulatedModemPort simulated;
    TermiosSerialControl holder([&](int) { return simulated.modem.devicePath(); },
                                simulated.lockFolder());
    {
        SystemClock clock;
        holder.setPortOpen(true);
        // The timer can fire only if SendPage runs the event loop while it waits, since both are
        // on this thread. A wait that blocked the loop would keep the holder open and the page
        // would not be sent.
        QTimer::singleShot(1500, [&holder] { holder.setPortOpen(false); });
        LoggedModem logged(simulated.control, clock);

        const PageAttempt attempt = logged.dialogue.SendPage(
            QStringLiteral("HI"), PageRequest::scheduled(QStringLiteral("08:00"), 0));

        EXPECT_FALSE(holder.portOpen());
        EXPECT_EQ(attempt.outcome, PageAttempt::Outcome::Sent) << attempt.detail.toStdString();
        EXPECT_EQ(logged.log.records().size(), 1);
        // The duration counts from the call and not from the moment the port opened, so it
        // includes the 1.5 seconds of waiting.
        EXPECT_GE(attempt.durationMs, 1500);
    }
    {
        FakeClock clock(QDate(2026, 3, 2), 8 * 3600);
        ClockDriver driver(clock, Tick);
        // Needs the port that the first page used to be free again. Were it not held here, the
        // page below would be sent and the outcome check would fail.
        holder.setPortOpen(true);
        LoggedModem logged(simulated.control, clock);

        const PageAttempt attempt = logged.dialogue.SendPage(
            QStringLiteral("HI"), PageRequest::scheduled(QStringLiteral("08:00"), 0));

        EXPECT_EQ(attempt.outcome, PageAttempt::Outcome::PortUnavailable);
        EXPECT_TRUE(attempt.detail.contains(QStringLiteral("in use by process")))
            << attempt.detail.toStdString();
        // A minute of fake time is 1200 real milliseconds, and the limit of 70 seconds is 1400, so
        // the page may overrun by about 200 real milliseconds.
        EXPECT_GE(attempt.durationMs, 60'000);
        EXPECT_LT(attempt.durationMs, 70'000);
        EXPECT_TRUE(holder.portOpen());
    }
}

TEST(PageRecordOverPty, BadSequenceAndAnInvalidPortNumberAreRecorded) {
    SystemClock clock;
    SimulatedModemPort simulated;
    LoggedModem noPlace(simulated.control, clock);
    // The sequence lacks <M>, the place where the message goes, so the page is refused before
    // anything is dialled.
    noPlace.settings.PagingSequence = QStringLiteral("ATDT12345");

    noPlace.dialogue.SendPage(QStringLiteral("HI"));

    ASSERT_EQ(noPlace.log.records().size(), 1);
    const PageAttempt bad = noPlace.log.records().first();
    EXPECT_EQ(bad.outcome, PageAttempt::Outcome::BadSequence);
    EXPECT_TRUE(bad.detail.contains(QStringLiteral("<M>"))) << bad.detail.toStdString();
    EXPECT_TRUE(bad.device.isEmpty()); // the port was not touched
    // Has to be checked before the next SendPage, whose sequence is valid and may reach the modem.
    EXPECT_TRUE(simulated.modem.receivedBytes().isEmpty());

    noPlace.dialogue.setRecorder(nullptr); // the dialogue's log goes; the next page has none
    // The sequence is made valid so that this page gets past the check that stopped the first one,
    // and the steps after it run without a recorder too. The log then still holds the one earlier
    // record.
    noPlace.settings.PagingSequence = QStringLiteral("ATDT1<M>");
    noPlace.dialogue.SendPage(QStringLiteral("HI"));
    EXPECT_EQ(noPlace.log.records().size(), 1);

    // Only port 1 leads to the modem. If an empty ComPort were taken for 1, the page would reach a
    // working device and the outcome would not be PortUnavailable.
    TermiosSerialControl port(
        [&](int n) { return n == 1 ? simulated.modem.devicePath() : QString(); },
        simulated.lockFolder());
    LoggedModem empty(port, clock);
    empty.settings.ComPort.clear();

    empty.dialogue.SendPage(QStringLiteral("HI"));

    ASSERT_EQ(empty.log.records().size(), 1);
    EXPECT_EQ(empty.log.records()[0].outcome, PageAttempt::Outcome::PortUnavailable);
    EXPECT_EQ(empty.log.records()[0].comPort, QString());
    // value(0) gives a default entry when no box was shown, so the comparison can fail in an
    // orderly way instead of reading past the end of the list.
    EXPECT_EQ(empty.log.records()[0].detail, empty.boxes.shown().value(0).text);
}

// A call made while a page is being sent is refused and recorded on its
// own; the running page keeps its record.
TEST(PageRecordOverPty, PageRefusedWhileAnotherIsSentHasARecordOfItsOwn) {
    SystemClock clock;
    SimulatedModemPort simulated;
    LoggedModem logged(simulated.control, clock);
    std::optional<PageAttempt> refused;
    // Fires while the SendPage below is still running and calls the same dialogue again from
    // inside its event loop. The optional shows whether this happened: it is checked right after
    // the outer call returns, with no events processed in between.
    QTimer::singleShot(100, [&] {
        refused = logged.dialogue.SendPage(QStringLiteral("LATER"), PageRequest::test());
    });

    const PageAttempt page = logged.dialogue.SendPage(
        QStringLiteral("HI"), PageRequest::scheduled(QStringLiteral("09:00"), 5));

    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->outcome, PageAttempt::Outcome::Busy);
    const QList<PageAttempt> records = logged.log.records();
    ASSERT_EQ(records.size(), 2);
    // The refused page comes first although it was called second: it is recorded at once, while
    // the running page gets its record when it ends.
    EXPECT_EQ(records[0].message, QStringLiteral("LATER"));
    EXPECT_EQ(records[0].outcome, PageAttempt::Outcome::Busy);
    EXPECT_EQ(records[0].origin, PageAttempt::Origin::Test);
    EXPECT_EQ(records[1].message, QStringLiteral("HI"));
    EXPECT_EQ(records[1].outcome, PageAttempt::Outcome::Sent);
    EXPECT_EQ(records[1].lateSeconds, 5);
    EXPECT_EQ(PageRecordJson::toLine(*refused), PageRecordJson::toLine(records[0]));
    EXPECT_EQ(PageRecordJson::toLine(page), PageRecordJson::toLine(records[1]));
}

// The log cannot be written (its folder would lie below a plain file): the
// pages go out as before and the trouble is reported once in the run.
TEST(PageRecordOverPty, UnwritableLogLetsThePageGoOutAndIsReportedOnce) {
    for (const QString& noMessages : {QStringLiteral("0"), QStringLiteral("1")}) {
        SCOPED_TRACE(noMessages.toStdString());
        FakeClock clock(QDate(2026, 3, 2), 8 * 3600);
        ClockDriver driver(clock, Tick);
        SimulatedModemPort simulated;
        SettingsState settings;
        fillMixedMessageSettings(settings);
        settings.NoMessages = noMessages;
        ScriptedMessageBoxes boxes;
        QtMousePointer pointer;
        QTemporaryDir home;
        const QString plainFile = home.filePath(QStringLiteral("state"));
        // Creates an empty plain file where the log's folder would need a parent folder. No folder
        // can be made below a file, even by a user whom permissions do not stop, so the write
        // fails for everyone who runs the test.
        QFile(plainFile).open(QIODevice::WriteOnly);
        QStringList errorLines;
        PageLog log(plainFile + QStringLiteral("/tamsel-quorvane"), settings, boxes,
                    [&](const QString& line) { errorLines << line; });
        ModemDialogue dialogue(settings, simulated.control, clock, boxes, pointer);
        dialogue.setRecorder(&log);
        int announced = 0;
        QObject::connect(&log, &PageLog::recorded, [&] { ++announced; });

        const PageAttempt first = dialogue.SendPage(QStringLiteral("HI"));
        // One page gives three command lines, so the two pages make the six awaited further down.
        EXPECT_TRUE(simulated.modem.waitForLines(3, 2000)); // read before the port opens again
        const PageAttempt second = dialogue.SendPage(QStringLiteral("HI"));
        QCoreApplication::processEvents(); // the report box comes from the event loop

        EXPECT_TRUE(simulated.modem.waitForLines(6, 2000))
            << simulated.modem.receivedLines().join(u'|').toStdString();
        EXPECT_EQ(simulated.modem.receivedLines().count(QStringLiteral("ATH")), 2);
        // Trouble with the log does not count against the page: both attempts are still reported
        // as sent.
        EXPECT_FALSE(first.failed());
        EXPECT_FALSE(second.failed());
        EXPECT_EQ(announced, 2); // the window still hears of both
        EXPECT_TRUE(log.failureReported());
        if (noMessages == QStringLiteral("0")) {
            // Two records failed to be written but one report is expected, here as a box and in
            // the other case as an error line. Either way it names the path, so that the user can
            // find what is in the way.
            ASSERT_EQ(boxes.shown().size(), 1);
            EXPECT_TRUE(boxes.shown()[0].text.contains(plainFile));
            EXPECT_EQ(boxes.shown()[0].icon, MessageBoxes::Icon::Exclamation);
            EXPECT_TRUE(errorLines.isEmpty());
        } else {
            EXPECT_TRUE(boxes.shown().isEmpty());
            ASSERT_EQ(errorLines.size(), 1);
            EXPECT_TRUE(errorLines[0].contains(plainFile));
            // The report must fit on one line, as errorLines takes it as a single entry.
            EXPECT_FALSE(errorLines[0].contains(u'\n'));
        }
    }
}

} // namespace
