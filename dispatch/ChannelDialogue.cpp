#include "dispatch/ChannelDialogue.h"

#include "dispatch/AtReply.h"
#include "dispatch/PageFailure.h"
#include "dispatch/PortNumber.h"
#include "dispatch/QuotedText.h"
#include "dispatch/SerialExchange.h"
#include "platform/serial/SerialControl.h"
#include "settings/SettingsState.h"

ChannelDialogue::ChannelDialogue(const SettingsState& settings, SerialExchange& line,
                                 const Clock& clock, MessageBoxes& boxes, MousePointer& pointer)
    : ChannelSender(settings, clock, boxes, pointer), m_line(line) {}

QString ChannelDialogue::prepare() {
    m_line.reset();
    return m_line.devicePath(portNumberOf(settings().ComPort));
}

void ChannelDialogue::deliver(const QString& message, const PageRequest& request) {
    bool opened = false;
    try {
        m_line.open(portNumberOf(settings().ComPort), lineSettings(),
                    request.origin == PageAttempt::Origin::Schedule);
        opened = true;
        attempt().device = m_line.device();
        converse(message);
    } catch (const SerialError& error) {
        throw PageFailure{opened ? PageAttempt::Outcome::ModemError
                                 : PageAttempt::Outcome::PortUnavailable,
                          error.description()};
    }
}

void ChannelDialogue::release() {
    m_line.close();
}

void ChannelDialogue::abort() {
    if (isSending())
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
