#include "ModemDialogue.h"

#include "DialCommands.h"
#include "EncodeMessage.h"
#include "HeldPort.h"
#include "PageRecorder.h"
#include "PortNumber.h"
#include "ProgramIdentity.h"
#include "QuotedText.h"
#include "SplicePagingSequence.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/MousePointer.h"
#include "platform/serial/SerialControl.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsState.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTime>
#include <algorithm>
#include <climits>
#include <cmath>
#include <stdexcept>

namespace {

const QString& Title = ProgramIdentity::Title;
const QString LineSettings = QStringLiteral("9600,N,8,1");
constexpr double ReplyTimeout = 30; // seconds to wait for "OK" after a command
constexpr double PauseAfterOk = 1;  // seconds the modem gets before the next command
// A wait also ends after this much monotonic time beyond its length, so a wall
// clock set back during a page cannot hold the dialogue.
constexpr double ClockSlack = 1;

constexpr int SecondsPerDay = 86400;

QString sequenceProblemText(PagingSplice::Problem problem) {
    const QString advice = QStringLiteral("\r\nPlease check the Paging Sequence in Setting.");
    if (problem == PagingSplice::Problem::NoMessagePlace)
        return QStringLiteral("Paging Sequence error - there is no \"<M>\" for the message.") +
               advice;
    return QStringLiteral(
               "Paging Sequence error - \"<M>\" stands before the number to dial (\"DT\").") +
           advice;
}

// The first line of a sequence problem's text: the problem without the advice.
QString firstLine(const QString& text) {
    return text.section(QStringLiteral("\r\n"), 0, 0);
}

} // namespace

ModemDialogue::ModemDialogue(const SettingsState& settings, SerialControl& MSComm1,
                             const Clock& clock, MessageBoxes& boxes, MousePointer& pointer)
    : m_settings(settings), m_MSComm1(MSComm1), m_clock(clock), m_boxes(boxes), m_pointer(pointer) {
    // A second handler would take the first dialogue's error events away.
    if (m_MSComm1.hasOnComm())
        throw std::logic_error("the serial control already serves a modem dialogue");
    m_wake.setSingleShot(true);
    m_wake.setTimerType(Qt::PreciseTimer);
    m_MSComm1.setOnComm([this] { OnComm(); });
}

ModemDialogue::~ModemDialogue() {
    m_MSComm1.setOnComm(nullptr);
}

PageAttempt ModemDialogue::SendPage(const QString& PendingMessage, const PageRequest& request) {
    if (m_sending) {
        // The running page keeps its own record; this call gets one of its own.
        PageAttempt refused;
        beginRecord(refused, PendingMessage, request);
        refused.outcome = PageAttempt::Outcome::Busy;
        refused.detail = QStringLiteral("another page was being sent");
        endRecord(refused);
        return refused;
    }
    m_sending = true;
    m_aborted = false;
    m_attempt = {};
    m_retryFollows = request.retryFollows;
    beginRecord(m_attempt, PendingMessage, request);
    m_recorded = false;
    m_lastCommand.clear();

    // A key map that lacks codes would page letters as nothing or as the
    // wrong keys: a failed send, nothing reaches the modem.
    if (const QString problem = SettingsCheck::keyMapProblem(m_settings); !problem.isEmpty()) {
        noteFailure(PageAttempt::Outcome::BadKeyMap, problem);
        if (m_settings.messagesShown())
            showStop(problem);
        m_aborted = true;
        m_sending = false;
        return m_attempt;
    }

    const QString encoded = EncodeMessage(PendingMessage, m_settings.KeyMap);
    const PagingSplice splice = SplicePagingSequence(m_settings.PagingSequence, encoded);
    if (!splice.ok()) {
        // A sequence that cannot be cut is a failed send: nothing reaches the modem.
        const QString problem = sequenceProblemText(splice.problem);
        noteFailure(PageAttempt::Outcome::BadSequence, firstLine(problem));
        if (m_settings.messagesShown())
            showStop(problem);
        m_aborted = true;
        m_sending = false;
        return m_attempt;
    }

    // A page longer than a page may dial would hold the line for minutes:
    // refused as a message that does not fit, nothing reaches the modem.
    if (const QString problem = DialCommand::pageProblem(splice); !problem.isEmpty()) {
        noteFailure(PageAttempt::Outcome::BadSetting, problem);
        if (m_settings.messagesShown())
            showStop(problem);
        m_aborted = true;
        m_sending = false;
        return m_attempt;
    }

    m_pointer.set(MousePointer::Shape::ArrowHourglass);
    QString failure;
    bool failed = false;
    bool opened = false; // the port was opened: later failures are the line's, not the port's
    try {
        m_MSComm1.setCommPort(portNumberOf(m_settings.ComPort));
        m_attempt.device = m_MSComm1.devicePath();
        m_MSComm1.setSettings(LineSettings);
        m_MSComm1.setInputMode(0);
        m_MSComm1.setInputLen(0);
        if (m_recorder)
            m_recorder->begin(m_attempt);
        openPort(request);
        opened = true;
        m_attempt.device = m_MSComm1.devicePath();

        // "AT" and the dial commands, each answered by "OK"; then "ATH" without a wait.
        const QStringList commands = DialCommands(splice);
        for (qsizetype i = 0; i + 1 < commands.size() && !m_aborted; ++i) {
            send(commands.at(i));
            WaitForModemOK();
        }
        if (!m_aborted)
            send(commands.constLast());
        m_MSComm1.setPortOpen(false);
    } catch (const SerialError& error) {
        failed = true;
        failure = error.description();
    } catch (const std::exception& error) {
        failed = true;
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failed = true;
        failure = QStringLiteral("Unexpected failure while sending the page.");
    }

    if (failed) {
        if (!opened)
            noteFailure(PageAttempt::Outcome::PortUnavailable, failure);
        else if (m_MSComm1.lineHungUp())
            noteFailure(PageAttempt::Outcome::HungUp,
                        QStringLiteral("%1 (after %2)").arg(failure, quoted(m_lastCommand)));
        else
            noteFailure(PageAttempt::Outcome::ModemError, failure);
        if (m_settings.messagesShown())
            showStop(failure);
        m_aborted = true;
        try {
            if (m_MSComm1.portOpen())
                m_MSComm1.setPortOpen(false);
        } catch (...) {
            // The port is given up either way; the failure was reported above.
        }
    }
    if (m_aborted)
        noteFailure(PageAttempt::Outcome::ModemError, QStringLiteral("the page was aborted"));
    m_pointer.set(MousePointer::Shape::Default);
    m_sending = false;
    if (!m_recorded) {
        m_recorded = true;
        endRecord(m_attempt); // every command answered: sent
    }
    return m_attempt;
}

void ModemDialogue::abort() {
    if (m_sending)
        m_aborted = true;
}

void ModemDialogue::WaitForModemOK() {
    m_firstDay = m_clock.today();
    const double deadline = std::round(now() + ReplyTimeout);
    m_waitWatch.start();
    QString reply;
    while (!reply.contains(QStringLiteral("OK")) && !m_aborted) {
        yieldUntil(deadline, ReplyTimeout + ClockSlack);
        reply += m_MSComm1.input();
        if (now() > deadline || m_waitWatch.elapsed() > (ReplyTimeout + ClockSlack) * 1000) {
            if (reply.contains(QStringLiteral("ERROR")))
                noteFailure(PageAttempt::Outcome::ModemError,
                            QStringLiteral("the modem answered \"ERROR\" to %1")
                                .arg(quoted(m_lastCommand)));
            else if (reply.trimmed().isEmpty())
                noteFailure(PageAttempt::Outcome::NoAnswer,
                            QStringLiteral("no \"OK\" to %1 within %2 seconds")
                                .arg(quoted(m_lastCommand))
                                .arg(ReplyTimeout));
            else
                noteFailure(PageAttempt::Outcome::NoAnswer,
                            QStringLiteral("no \"OK\" to %1 within %2 seconds; the modem said %3")
                                .arg(quoted(m_lastCommand))
                                .arg(ReplyTimeout)
                                .arg(quoted(reply.simplified())));
            m_aborted = true;
            // Shown even under unattended execution.
            showStop(QStringLiteral("Modem failed to respond. Please check Modem Setting in your "
                                    "Window Control Panel."));
        }
    }
    if (m_aborted)
        return;

    const double pauseEnd = std::round(now() + PauseAfterOk);
    m_waitWatch.start();
    while (now() <= pauseEnd && m_waitWatch.elapsed() <= (PauseAfterOk + ClockSlack) * 1000)
        yieldUntil(pauseEnd, PauseAfterOk + ClockSlack);
}

// A scheduled page whose port another program holds (a script's --send,
// another dialler) waits for it, looking again every second for up to a
// minute, so the item is not lost to a few seconds' overlap. A page the user
// asked for fails at once, as does a port that is missing or refused.
void ModemDialogue::openPort(const PageRequest& request) {
    m_firstDay = m_clock.today();
    const double giveUp = now() + HeldPort::Wait;
    QElapsedTimer watch;
    watch.start();
    for (;;) {
        try {
            m_MSComm1.setPortOpen(true);
            return;
        } catch (const SerialError& error) {
            const bool waited = now() >= giveUp || watch.elapsed() >= HeldPort::Wait * 1000;
            if (error.number() != SerialControl::comPortInUse ||
                request.origin != PageAttempt::Origin::Schedule || waited || m_aborted)
                throw;
        }
        const double lookAgain = now() + HeldPort::LookEvery;
        m_waitWatch.start();
        while (!m_aborted && now() < lookAgain &&
               m_waitWatch.elapsed() < (HeldPort::LookEvery + ClockSlack) * 1000)
            yieldUntil(lookAgain, HeldPort::LookEvery + ClockSlack);
        if (m_aborted)
            throw SerialError(SerialControl::comPortInUse,
                              QStringLiteral("%1: the page was aborted while the port was held")
                                  .arg(m_MSComm1.devicePath()));
    }
}

void ModemDialogue::OnComm() {
    const int n = m_MSComm1.commEvent();
    if (n >= SerialControl::comEvSend && n <= SerialControl::comEvEOF)
        return;
    if (m_sending) {
        const QString waitingFor = m_lastCommand.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" (after %1)").arg(quoted(m_lastCommand));
        if (n == SerialControl::comEventIOError && m_MSComm1.lineHungUp()) {
            noteFailure(PageAttempt::Outcome::HungUp,
                        QStringLiteral("the modem hung up") + waitingFor);
        } else {
            const QString reason = m_MSComm1.lineError();
            noteFailure(PageAttempt::Outcome::ModemError,
                        QStringLiteral("Modem Error - %1").arg(n) +
                            (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
                            waitingFor);
        }
    }
    if (m_settings.messagesShown())
        showStop(QStringLiteral("Modem Error - %1\r\nPlease check Modem setup in Control Panel.")
                     .arg(n));
    m_aborted = true;
}

// The time of day in seconds, counting on past midnight from the day the wait
// began, so a deadline after midnight is reached after midnight.
double ModemDialogue::now() const {
    const QDate before = m_clock.today();
    const double seconds = m_clock.secondsWithFractions();
    const QDate after = m_clock.today();
    // When the date turned while the time was read, the time tells which day it belongs to.
    const QDate day = (before == after || seconds >= SecondsPerDay / 2) ? before : after;
    const qint64 days = m_firstDay.isValid() && day.isValid() ? m_firstDay.daysTo(day) : 0;
    return double(days) * SecondsPerDay + seconds;
}

// Lets the event loop run until at least one event was handled: a serial
// event, a window message, or the wake-up at the deadline. Blocks in the
// event dispatcher instead of polling, so the wait costs no processor time.
void ModemDialogue::yieldUntil(double deadline, double monotonicLimit) {
    const double byClock = deadline - now();
    const double byWatch = monotonicLimit - double(m_waitWatch.elapsed()) / 1000;
    const double remaining = std::max(0.0, std::min(byClock, byWatch));
    // One millisecond late rather than early, so the deadline is past on waking.
    const double milliseconds = std::ceil(remaining * 1000) + 1;
    m_wake.start(static_cast<int>(std::min(milliseconds, double(INT_MAX))));
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_wake.stop();
}

// Whatever arrived before a command is not its answer and is discarded. That
// happens before the command is queued, not after: a modem that answers at
// once would otherwise have its "OK" thrown away with the old data.
void ModemDialogue::send(const QString& command) {
    m_lastCommand = command;
    m_MSComm1.setInBufferCount(0);
    m_MSComm1.setOutput(command + DialCommand::End);
}

void ModemDialogue::showStop(const QString& text) {
    // A failure that will be tried again is told once, after the last try.
    if (m_retryFollows && PageAttempt::temporary(m_attempt.outcome))
        return;
    m_boxes.show(text, MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok, Title);
}

// The clock's local date and time, to the millisecond.
void ModemDialogue::beginRecord(PageAttempt& attempt, const QString& PendingMessage,
                                const PageRequest& request) const {
    attempt = request.begunRecord(m_clock.now(), PendingMessage);
    attempt.comPort = m_settings.ComPort;
}

void ModemDialogue::endRecord(PageAttempt& attempt) const {
    attempt.durationMs = std::max<qint64>(0, attempt.began.msecsTo(m_clock.now()));
    keepRecord(m_recorder, attempt);
}

// The record of a failed page is handed over as soon as the failure is
// known, before its message box: a box that waits all night for somebody
// (the time-out box is shown even under unattended execution) holds up
// neither the record nor the notice of the failure.
void ModemDialogue::noteFailure(PageAttempt::Outcome outcome, const QString& detail) {
    if (m_recorded || !m_sending)
        return;
    m_recorded = true;
    m_attempt.outcome = outcome;
    m_attempt.detail = detail;
    endRecord(m_attempt);
}
