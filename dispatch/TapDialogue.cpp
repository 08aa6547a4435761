#include "dispatch/TapDialogue.h"

#include "dispatch/AtReply.h"
#include "dispatch/PageFailure.h"
#include "dispatch/QuotedText.h"
#include "dispatch/SecondsText.h"
#include "dispatch/SerialExchange.h"
#include "dispatch/TapFraming.h"
#include "settings/SettingsState.h"

namespace {

using Outcome = PageAttempt::Outcome;

const QByteArray NoCarrier = "NO CARRIER";

// What a refusal says: the terminal's own reason when it gave one.
QString refusal(const QString& what, const TapReply& reply) {
    const QString reason = reply.reason();
    return reason.isEmpty() ? what : reason;
}

} // namespace

QString TapDialogue::lineSettingsFor(int speed) {
    return QStringLiteral("%1,E,7,1").arg(speed);
}

QByteArray TapDialogue::modemSetup() {
    // \N0: no error correction; %C0: no data compression. The terminal
    // speaks plain 7E1 and would take neither.
    return "AT\\N0%C0";
}

QByteArray TapDialogue::dialCommand(const QString& number) {
    QByteArray digits;
    for (const QChar c : number)
        if (c != u' ' && c != u'-' && c != u'(' && c != u')')
            digits += c.toLatin1();
    return "ATDT" + digits;
}

QList<QByteArray> TapDialogue::plannedWrites(const DeliverySettings& settings,
                                             const QString& message) {
    QList<QByteArray> writes = {
        "AT\r", modemSetup() + '\r', dialCommand(settings.tapNumber) + '\r', "\r",
        TapFraming::login(settings.tapPassword.isEmpty() ? QString() : QStringLiteral("***"))};
    writes += TapFraming::blocks(settings.tapPagerId, message);
    writes += TapFraming::logoff();
    writes += "ATH\r";
    return writes;
}

// What a paging terminal needs is the channel table's to check.
QString TapDialogue::settingsProblem(const QString&) const {
    return QString();
}

QString TapDialogue::lineSettings() const {
    return lineSettingsFor(settings().Delivery.tapSpeed);
}

void TapDialogue::converse(const QString& message) {
    m_loggedIn = m_terminalGone = m_connected = false;
    try {
        modemCommand("AT", CommandTimeout);
        modemCommand(modemSetup(), CommandTimeout);
        dial();
        awaitIdPrompt();
        logIn();
        sendBlocks(message);
    } catch (const PageFailure&) {
        endCall();
        throw;
    }
    endCall();
}

void TapDialogue::dial() {
    const QByteArray command = dialCommand(settings().Delivery.tapNumber);
    line().send(command + '\r');
    const SerialExchange::Answer answer = line().waitFor(
        [](const QByteArray& received) { return AtReply::parse(received).length; }, ConnectTimeout);
    if (!answer.complete)
        throw PageFailure{Outcome::NoAnswer,
                          QStringLiteral("no CONNECT to %1 within %2")
                              .arg(quoted(command), secondsText(ConnectTimeout))};
    const AtReply reply = AtReply::parse(answer.text);
    if (reply.result != AtReply::Result::Connect)
        throw PageFailure{Outcome::NoConnection, QStringLiteral("the modem answered \"%1\" to %2")
                                                     .arg(reply.resultLine, quoted(command))};
    m_connected = true;
}

void TapDialogue::awaitIdPrompt() {
    for (int i = 0; i < N1; ++i) {
        line().send("\r");
        const SerialExchange::Answer answer = line().waitFor(&TapReply::idPromptLength, T1);
        if (answer.complete)
            return;
        if (answer.text.contains(NoCarrier)) {
            m_terminalGone = true;
            m_connected = false;
            throw PageFailure{Outcome::NoConnection,
                              QStringLiteral("the call dropped (NO CARRIER) before \"ID=\"")};
        }
    }
    throw PageFailure{Outcome::NoAnswer,
                      QStringLiteral("no \"ID=\" from the terminal after %1 carriage returns, %2 "
                                     "apart")
                          .arg(N1)
                          .arg(secondsText(T1))};
}

void TapDialogue::logIn() {
    const QByteArray login = TapFraming::login(settings().Delivery.tapPassword);
    for (int tries = 1;; ++tries) {
        line().send(login);
        const TapReply reply = awaitReply(QStringLiteral("the login"), T3);
        if (reply.answer == TapReply::Answer::Ack)
            break;
        if (reply.answer == TapReply::Answer::Disconnect) {
            m_terminalGone = true;
            throw PageFailure{
                Outcome::Rejected,
                refusal(QStringLiteral("the terminal refused the login (ESC EOT)"), reply)};
        }
        if (reply.answer == TapReply::Answer::Rs)
            throw PageFailure{
                Outcome::Rejected,
                refusal(QStringLiteral("the terminal refused the login (RS)"), reply)};
        if (tries == N2)
            throw PageFailure{Outcome::Rejected,
                              refusal(QStringLiteral("the terminal asked for the login again %1 "
                                                     "times (NAK)")
                                          .arg(N2),
                                      reply)};
        line().pause(T2);
    }
    m_loggedIn = true;
    const SerialExchange::Answer goAhead = line().waitFor(&TapReply::goAheadLength, T4);
    if (!goAhead.complete)
        throw PageFailure{
            Outcome::NoAnswer,
            QStringLiteral("no go-ahead (ESC [p) within %1 after the login").arg(secondsText(T4))};
}

void TapDialogue::sendBlocks(const QString& message) {
    const QList<QByteArray> blocks = TapFraming::blocks(settings().Delivery.tapPagerId, message);
    for (qsizetype b = 0; b < blocks.size(); ++b) {
        const QString what = blocks.size() == 1
                                 ? QStringLiteral("the page's block")
                                 : QStringLiteral("block %1 of %2").arg(b + 1).arg(blocks.size());
        for (int tries = 1;; ++tries) {
            line().send(blocks.at(b));
            const TapReply reply = awaitReply(what, T3);
            if (reply.answer == TapReply::Answer::Ack)
                break;
            if (reply.answer == TapReply::Answer::Rs)
                throw PageFailure{
                    Outcome::Rejected,
                    refusal(QStringLiteral("the terminal refused the page (RS)"), reply)};
            if (reply.answer == TapReply::Answer::Disconnect) {
                m_terminalGone = true;
                m_loggedIn = false;
                throw PageFailure{Outcome::Rejected,
                                  refusal(QStringLiteral("the terminal ended the call (ESC EOT) "
                                                         "after %1")
                                              .arg(what),
                                          reply)};
            }
            if (tries == N3)
                throw PageFailure{Outcome::Rejected,
                                  refusal(QStringLiteral("the terminal asked for %1 again %2 "
                                                         "times (NAK)")
                                              .arg(what)
                                              .arg(N3),
                                          reply)};
            line().pause(T2);
        }
    }
}

TapReply TapDialogue::awaitReply(const QString& what, double secondsToWait) {
    const SerialExchange::Answer answer = line().waitFor(
        [](const QByteArray& received) { return TapReply::parse(received).length; }, secondsToWait);
    if (!answer.complete) {
        if (answer.text.contains(NoCarrier)) {
            m_terminalGone = true;
            m_connected = false;
            throw PageFailure{Outcome::NoConnection,
                              QStringLiteral("the call dropped (NO CARRIER) before the answer "
                                             "to %1")
                                  .arg(what)};
        }
        throw PageFailure{Outcome::NoAnswer,
                          QStringLiteral("no answer from the terminal to %1 within %2")
                              .arg(what, secondsText(secondsToWait))};
    }
    const TapReply reply = TapReply::parse(answer.text);
    for (const TapReply::ResponseCode& code : reply.codes)
        attempt().codes.append(code.code);
    return reply;
}

void TapDialogue::endCall() {
    try {
        if (m_loggedIn && !m_terminalGone) {
            line().send(TapFraming::logoff());
            const SerialExchange::Answer answer = line().waitFor(
                [](const QByteArray& received) { return TapReply::parse(received).length; }, T5);
            if (answer.complete) {
                const TapReply reply = TapReply::parse(answer.text);
                for (const TapReply::ResponseCode& code : reply.codes)
                    attempt().codes.append(code.code);
                m_terminalGone = reply.answer == TapReply::Answer::Disconnect;
            }
            m_loggedIn = false;
        }
        if (m_connected)
            hangUp();
    } catch (...) {
        // The page's outcome is settled; closing the port drops the line anyway.
    }
}

// After the terminal's ESC EOT it drops the call and the modem, reporting
// NO CARRIER, takes commands again. A call still up is left with "+++"
// between quiet seconds first. Then ATH.
void TapDialogue::hangUp() {
    const auto noCarrier = [](const QByteArray& received) {
        const AtReply reply = AtReply::parse(received);
        return reply.result == AtReply::Result::NoCarrier ? reply.length : qsizetype(0);
    };
    if (!line().waitFor(noCarrier, T2).complete) {
        line().pause(EscapeGuard);
        line().send("+++");
        line().waitFor(
            [](const QByteArray& received) {
                const AtReply reply = AtReply::parse(received);
                return reply.result == AtReply::Result::Ok ||
                               reply.result == AtReply::Result::NoCarrier
                           ? reply.length
                           : qsizetype(0);
            },
            EscapeGuard + CommandTimeout);
    }
    m_connected = false;
    modemCommand("ATH", CommandTimeout);
}
