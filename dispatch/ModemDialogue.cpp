#include "dispatch/ModemDialogue.h"

#include "dispatch/EncodeMessage.h"
#include "dispatch/HeldPort.h"
#include "dispatch/PageFailure.h"
#include "dispatch/PortNumber.h"
#include "dispatch/QuotedText.h"
#include "platform/Clock.h"
#include "platform/serial/SerialControl.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsState.h"

#include <cmath>
#include <stdexcept>

namespace {

const QString LineSettings = QStringLiteral("9600,N,8,1");
constexpr double ReplyTimeout = 30; // seconds to wait for "OK" after a command
constexpr double PauseAfterOk = 1;  // seconds the modem gets before the next command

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
    : ChannelSender(settings, clock, boxes, pointer), m_MSComm1(MSComm1), m_clock(clock),
      m_wait(clock) {
    // A second handler would take the first dialogue's error events away.
    if (m_MSComm1.hasOnComm())
        throw std::logic_error("the serial control already serves a modem dialogue");
    m_MSComm1.setOnComm([this] { OnComm(); });
}

ModemDialogue::~ModemDialogue() {
    m_MSComm1.setOnComm(nullptr);
}

// Nothing of a refused page reaches the modem.
ChannelSender::Refusal ModemDialogue::whyRefused(const QString& message) const {
    // A key map that lacks codes would page letters as nothing or as the wrong keys.
    if (const QString problem = SettingsCheck::keyMapProblem(settings()); !problem.isEmpty())
        return {PageAttempt::Outcome::BadKeyMap, problem, problem, true};
    if (const PagingSplice splice = spliced(message); !splice.ok()) {
        const QString problem = sequenceProblemText(splice.problem);
        return {PageAttempt::Outcome::BadSequence, firstLine(problem), problem, true};
    }
    if (const QString problem = settingsProblem(message); !problem.isEmpty())
        return {PageAttempt::Outcome::BadSetting, problem, problem, true};
    return {};
}

// A page longer than a page may dial would hold the line for minutes: a
// message that does not fit.
QString ModemDialogue::settingsProblem(const QString& message) const {
    return DialCommand::pageProblem(spliced(message));
}

PagingSplice ModemDialogue::spliced(const QString& message) const {
    return SplicePagingSequence(settings().PagingSequence,
                                EncodeMessage(message, settings().KeyMap));
}

QString ModemDialogue::prepare() {
    m_aborted = false;
    m_lastCommand.clear();
    const bool ready = onTheLine(
        [&] {
            m_MSComm1.setCommPort(portNumberOf(settings().ComPort));
            attempt().device = m_MSComm1.devicePath();
            m_MSComm1.setSettings(LineSettings);
            m_MSComm1.setInputMode(0);
            m_MSComm1.setInputLen(0);
        },
        false);
    if (!ready)
        throw PageFailure{attempt().outcome, attempt().detail};
    return attempt().device;
}

void ModemDialogue::deliver(const QString& message, const PageRequest& request) {
    if (onTheLine([&] { openPort(request); }, false)) {
        attempt().device = m_MSComm1.devicePath();
        // "AT" and the dial commands, each answered by "OK"; then "ATH" without a wait.
        const QStringList commands = DialCommands(spliced(message));
        onTheLine(
            [&] {
                for (qsizetype i = 0; i + 1 < commands.size() && !m_aborted; ++i) {
                    send(commands.at(i));
                    WaitForModemOK();
                }
                if (!m_aborted)
                    send(commands.constLast());
                m_MSComm1.setPortOpen(false);
            },
            true);
    }
    if (m_aborted)
        recordFailure(PageAttempt::Outcome::ModemError, QStringLiteral("the page was aborted"));
}

void ModemDialogue::release() {
    try {
        if (m_MSComm1.portOpen())
            m_MSComm1.setPortOpen(false);
    } catch (...) {
        // The port is given up either way; a failure was told when it happened.
    }
}

bool ModemDialogue::onTheLine(const std::function<void()>& step, bool opened) {
    QString failure;
    try {
        step();
        return true;
    } catch (const SerialError& error) {
        failure = error.description();
    } catch (const std::exception& error) {
        failure = QString::fromLocal8Bit(error.what());
    } catch (...) {
        failure = QStringLiteral("Unexpected failure while sending the page.");
    }
    // Once the port is open, a failure is the line's, not the port's.
    if (!opened)
        recordFailure(PageAttempt::Outcome::PortUnavailable, failure);
    else if (m_MSComm1.lineHungUp())
        recordFailure(PageAttempt::Outcome::HungUp,
                      QStringLiteral("%1 (after %2)").arg(failure, quoted(m_lastCommand)));
    else
        recordFailure(PageAttempt::Outcome::ModemError, failure);
    if (settings().messagesShown())
        tell(failure);
    m_aborted = true;
    return false;
}

void ModemDialogue::abort() {
    if (isSending())
        m_aborted = true;
}

void ModemDialogue::WaitForModemOK() {
    if (m_aborted)
        return;
    QString reply;
    const bool answered = m_wait.until(
        [&] {
            reply += m_MSComm1.input();
            return reply.contains(QStringLiteral("OK")) || m_aborted;
        },
        toWholeSecond(ReplyTimeout));
    if (!answered) {
        if (reply.contains(QStringLiteral("ERROR")))
            recordFailure(
                PageAttempt::Outcome::ModemError,
                QStringLiteral("the modem answered \"ERROR\" to %1").arg(quoted(m_lastCommand)));
        else if (reply.trimmed().isEmpty())
            recordFailure(PageAttempt::Outcome::NoAnswer,
                          QStringLiteral("no \"OK\" to %1 within %2 seconds")
                              .arg(quoted(m_lastCommand))
                              .arg(ReplyTimeout));
        else
            recordFailure(PageAttempt::Outcome::NoAnswer,
                          QStringLiteral("no \"OK\" to %1 within %2 seconds; the modem said %3")
                              .arg(quoted(m_lastCommand))
                              .arg(ReplyTimeout)
                              .arg(quoted(reply.simplified())));
        m_aborted = true;
        // Shown even under unattended execution.
        tell(QStringLiteral(
            "Modem failed to respond. Please check Modem Setting in your Window Control Panel."));
    }
    if (m_aborted)
        return;
    m_wait.until([] { return false; }, toWholeSecond(PauseAfterOk));
}

// A scheduled page whose port another program holds (a script's --send,
// another dialler) waits for it, looking again every second for up to a
// minute, so the item is not lost to a few seconds' overlap. A page the user
// asked for fails at once, as does a port that is missing or refused.
void ModemDialogue::openPort(const PageRequest& request) {
    HeldPort::open(
        m_MSComm1, m_clock, request.origin == PageAttempt::Origin::Schedule,
        [this] { return m_aborted; },
        [this] {
            if (m_wait.until([this] { return m_aborted; }, HeldPort::LookEvery))
                throw SerialError(SerialControl::comPortInUse,
                                  QStringLiteral("%1: the page was aborted while the port was held")
                                      .arg(m_MSComm1.devicePath()));
        });
}

void ModemDialogue::OnComm() {
    const int n = m_MSComm1.commEvent();
    if (n >= SerialControl::comEvSend && n <= SerialControl::comEvEOF)
        return;
    if (isSending()) {
        const QString waitingFor = m_lastCommand.isEmpty()
                                       ? QString()
                                       : QStringLiteral(" (after %1)").arg(quoted(m_lastCommand));
        if (n == SerialControl::comEventIOError && m_MSComm1.lineHungUp()) {
            recordFailure(PageAttempt::Outcome::HungUp,
                          QStringLiteral("the modem hung up") + waitingFor);
        } else {
            const QString reason = m_MSComm1.lineError();
            recordFailure(PageAttempt::Outcome::ModemError,
                          QStringLiteral("Modem Error - %1").arg(n) +
                              (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason) +
                              waitingFor);
        }
    }
    if (settings().messagesShown())
        tell(QStringLiteral("Modem Error - %1\r\nPlease check Modem setup in Control Panel.")
                 .arg(n));
    m_aborted = true;
}

// Whatever arrived before a command is not its answer and is discarded. That
// happens before the command is queued, not after: a modem that answers at
// once would otherwise have its "OK" thrown away with the old data.
void ModemDialogue::send(const QString& command) {
    m_lastCommand = command;
    m_MSComm1.setInBufferCount(0);
    m_MSComm1.setOutput(command + DialCommand::End);
}

double ModemDialogue::toWholeSecond(double seconds) const {
    const qint64 now = m_clock.now().time().msecsSinceStartOfDay();
    const qint64 end = std::llround(double(now) / 1000 + seconds) * 1000;
    return double(end - now + 1) / 1000;
}
