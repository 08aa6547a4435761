#include "ChannelDialogue.h"

#include "AtReply.h"
#include "PageFailure.h"
#include "PageRecorder.h"
#include "PortNumber.h"
#include "ProgramIdentity.h"
#include "SerialExchange.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/MousePointer.h"
#include "platform/serial/SerialControl.h"
#include "settings/SettingsState.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <cmath>

namespace {

QString quoted(const QByteArray& command) {
    return u'"' + QString::fromLatin1(command) + u'"';
}

} // namespace

ChannelDialogue::ChannelDialogue(const SettingsState& settings, SerialExchange& line,
                                 const Clock& clock, MessageBoxes& boxes, MousePointer& pointer)
    : m_settings(settings), m_line(line), m_clock(clock), m_boxes(boxes), m_pointer(pointer) {}

PageAttempt ChannelDialogue::SendPage(const QString& PendingMessage, const PageRequest& request) {
    PageAttempt attempt;
    attempt.began = m_clock.now();
    attempt.origin = request.origin;
    attempt.timeText = request.timeText;
    attempt.lateSeconds = request.lateSeconds;
    attempt.attempt = request.attempt;
    attempt.message = PendingMessage;
    attempt.channel = channel();
    attempt.comPort = m_settings.ComPort;
    if (m_sending) {
        // The running page keeps its own record; this call gets one of its own.
        attempt.outcome = PageAttempt::Outcome::Busy;
        attempt.detail = QStringLiteral("another page was being sent");
        record(attempt);
        return attempt;
    }
    if (const QString problem = settingsProblem(PendingMessage); !problem.isEmpty()) {
        attempt.outcome = PageAttempt::Outcome::BadSetting;
        attempt.detail = problem;
        record(attempt);
        if (m_settings.messagesShown())
            showStop(problem);
        return attempt;
    }

    m_sending = true;
    m_attempt = attempt;
    m_line.reset();
    m_pointer.set(MousePointer::Shape::ArrowHourglass);
    std::optional<PageFailure> failure;
    bool opened = false;
    try {
        const int port = portNumberOf(m_settings.ComPort);
        m_attempt.device = m_line.devicePath(port);
        if (m_recorder)
            m_recorder->begin(m_attempt);
        m_line.open(port, lineSettings(), request.origin == PageAttempt::Origin::Schedule);
        opened = true;
        m_attempt.device = m_line.device();
        converse(PendingMessage);
    } catch (const PageFailure& thrown) {
        failure = thrown;
    } catch (const SerialError& error) {
        failure = PageFailure{opened ? PageAttempt::Outcome::ModemError
                                     : PageAttempt::Outcome::PortUnavailable,
                              error.description()};
    } catch (const std::exception& error) {
        failure =
            PageFailure{PageAttempt::Outcome::ModemError, QString::fromLocal8Bit(error.what())};
    }
    m_line.close();
    m_pointer.set(MousePointer::Shape::Default);
    m_sending = false;

    if (failure) {
        m_attempt.outcome = failure->outcome;
        m_attempt.detail = failure->detail;
    }
    PageAttempt result = m_attempt;
    record(result);
    // A failure that will be tried again is told once, after the last try.
    const bool retried = request.retryFollows && PageAttempt::temporary(m_attempt.outcome);
    if (failure && m_settings.messagesShown() && !retried)
        showStop(QStringLiteral("The page was not sent (%1):\r\n%2")
                     .arg(DeliveryChannels::title(channel()), failure->detail));
    return result;
}

void ChannelDialogue::abort() {
    if (m_sending)
        m_line.abort();
}

void ChannelDialogue::modemCommand(const QByteArray& command, double seconds) {
    m_line.send(command + '\r');
    const SerialExchange::Answer answer = m_line.waitFor(
        [](const QByteArray& received) { return AtReply::parse(received).length; }, seconds);
    if (!answer.complete)
        throw PageFailure{
            PageAttempt::Outcome::NoAnswer,
            QStringLiteral("no answer to %1 within %2 seconds").arg(quoted(command)).arg(seconds)};
    const AtReply reply = AtReply::parse(answer.text);
    if (reply.result != AtReply::Result::Ok)
        throw PageFailure{PageAttempt::Outcome::ModemError,
                          QStringLiteral("the modem answered \"%1\" to %2")
                              .arg(reply.resultLine, quoted(command))};
}

void ChannelDialogue::record(PageAttempt& attempt) {
    attempt.durationMs = std::max<qint64>(0, attempt.began.msecsTo(m_clock.now()));
    if (!m_recorder)
        return;
    try {
        m_recorder->record(attempt);
    } catch (...) {
        // The page is over; a record that could not be kept changes nothing of it.
    }
}

void ChannelDialogue::showStop(const QString& text) {
    m_boxes.show(text, MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok, ProgramIdentity::Title);
}
