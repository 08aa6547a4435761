#include "dispatch/SmsDialogue.h"

#include "dispatch/PageFailure.h"
#include "dispatch/QuotedText.h"
#include "dispatch/SecondsText.h"
#include "dispatch/SerialExchange.h"
#include "dispatch/SmsCommands.h"
#include "settings/SettingsState.h"

namespace {

using Outcome = PageAttempt::Outcome;

qsizetype answerLength(const QByteArray& received) {
    return AtReply::parse(received).length;
}

} // namespace

QList<QByteArray> SmsDialogue::plannedWrites(const DeliverySettings& settings,
                                             const QString& message) {
    QList<QByteArray> writes = {SmsCommands::check() + '\r', SmsCommands::simState() + '\r'};
    // The PIN the page enters when the SIM asks for it, never shown itself.
    if (!settings.smsPin.isEmpty())
        writes.append(SmsCommands::enterPin(QStringLiteral("***")) + '\r');
    writes += {SmsCommands::textMode() + '\r', SmsCommands::characterSet() + '\r',
               SmsCommands::sendTo(settings.smsNumber) + '\r', SmsCommands::text(message)};
    return writes;
}

QString SmsDialogue::settingsProblem(const QString& message) const {
    if (message.size() > SmsCommands::MaxTextLength)
        return QStringLiteral("the message has %1 characters; a text message holds %2")
            .arg(message.size())
            .arg(SmsCommands::MaxTextLength);
    return QString();
}

void SmsDialogue::converse(const QString& message) {
    if (const AtReply reply = command(SmsCommands::check(), CommandTimeout);
        reply.result != AtReply::Result::Ok)
        throw refused(reply, SmsCommands::check());
    unlockSim();
    for (const QByteArray& setup : {SmsCommands::textMode(), SmsCommands::characterSet()})
        if (const AtReply reply = command(setup, CommandTimeout);
            reply.result != AtReply::Result::Ok)
            throw refused(reply, setup);

    const QByteArray sendTo = SmsCommands::sendTo(settings().Delivery.smsNumber);
    line().send(sendTo + '\r');
    // The prompt, or a result code in its place when the modem refuses.
    const SerialExchange::Answer prompt = line().waitFor(
        [](const QByteArray& received) {
            const qsizetype promptAt = SmsCommands::promptLength(received);
            return promptAt > 0 ? promptAt : AtReply::parse(received).length;
        },
        PromptTimeout);
    if (!prompt.complete) {
        line().send(QByteArray(1, SmsCommands::Esc)); // the modem may be waiting for a text
        throw PageFailure{Outcome::NoAnswer, QStringLiteral("no \"> \" prompt to %1 within %2")
                                                 .arg(quoted(sendTo), secondsText(PromptTimeout))};
    }
    if (SmsCommands::promptLength(prompt.text) == 0)
        throw refused(AtReply::parse(prompt.text), sendTo);

    line().send(SmsCommands::text(message));
    const SerialExchange::Answer sent = line().waitFor(&answerLength, SendTimeout);
    if (!sent.complete)
        throw PageFailure{Outcome::NoAnswer,
                          QStringLiteral("no answer to the text and Ctrl-Z within %1")
                              .arg(secondsText(SendTimeout))};
    const AtReply reply = AtReply::parse(sent.text);
    for (const QString& information : reply.information)
        if (information.startsWith(QStringLiteral("+CMGS:")))
            attempt().codes.append(information);
    if (reply.result != AtReply::Result::Ok)
        throw refused(reply, QByteArray("the text and Ctrl-Z"));
}

AtReply SmsDialogue::command(const QByteArray& text, double secondsToWait) {
    line().send(text + '\r');
    const SerialExchange::Answer answer = line().waitFor(&answerLength, secondsToWait);
    if (!answer.complete)
        throw PageFailure{Outcome::NoAnswer, QStringLiteral("no answer to %1 within %2")
                                                 .arg(quoted(text), secondsText(secondsToWait))};
    return AtReply::parse(answer.text);
}

// A SIM that wants its PIN gets the one set; without one, or with any other
// need (its PUK, no SIM at all), the page cannot go.
void SmsDialogue::unlockSim() {
    const AtReply state = command(SmsCommands::simState(), CommandTimeout);
    if (state.result != AtReply::Result::Ok)
        throw refused(state, SmsCommands::simState());
    const QString simState = SmsCommands::simStateOf(state.information);
    if (simState == QStringLiteral("READY"))
        return;
    const QString pin = settings().Delivery.smsPin;
    if (simState == QStringLiteral("SIM PUK"))
        throw PageFailure{Outcome::Rejected,
                          QStringLiteral("the SIM is locked and wants its PUK (+CPIN: SIM PUK)")};
    if (simState != QStringLiteral("SIM PIN"))
        throw PageFailure{Outcome::Rejected,
                          QStringLiteral("the SIM is not ready (+CPIN: %1)")
                              .arg(simState.isEmpty() ? QStringLiteral("no answer") : simState)};
    if (pin.isEmpty())
        throw PageFailure{Outcome::Rejected,
                          QStringLiteral("the SIM wants its PIN (+CPIN: SIM PIN) and none is set "
                                         "(sms.pin)")};
    if (pin == m_refusedPin)
        throw PageFailure{Outcome::Rejected,
                          QStringLiteral("the SIM refused the PIN set before; it is not entered "
                                         "again, as three wrong PINs lock the SIM (sms.pin)")};
    // The command carries the PIN: a failure names it without it.
    const AtReply entered = command(SmsCommands::enterPin(pin), CommandTimeout);
    if (entered.result != AtReply::Result::Ok) {
        m_refusedPin = pin;
        // The modem's own code of the refusal, as for any other command.
        if (entered.result == AtReply::Result::CmeError ||
            entered.result == AtReply::Result::CmsError)
            attempt().codes.append(entered.resultLine);
        throw PageFailure{
            Outcome::Rejected,
            QStringLiteral("the SIM refused the PIN set (%1)").arg(entered.resultLine)};
    }
}

PageFailure SmsDialogue::refused(const AtReply& reply, const QByteArray& command) {
    if (reply.result == AtReply::Result::CmsError || reply.result == AtReply::Result::CmeError) {
        attempt().codes.append(reply.resultLine);
        const QString meaning = SmsCommands::errorMeaning(reply.resultLine);
        return PageFailure{Outcome::Rejected,
                           meaning.isEmpty()
                               ? reply.resultLine
                               : reply.resultLine + QStringLiteral(" (") + meaning + u')'};
    }
    return PageFailure{
        Outcome::ModemError,
        QStringLiteral("the modem answered \"%1\" to %2").arg(reply.resultLine, quoted(command))};
}
