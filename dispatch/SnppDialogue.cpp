#include "dispatch/SnppDialogue.h"

#include "dispatch/PageFailure.h"
#include "dispatch/SecondsText.h"
#include "dispatch/SnppReplyLine.h"
#include "platform/VisibleText.h"
#include "settings/SettingsState.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>

namespace {

using Outcome = PageAttempt::Outcome;

QByteArray line(const QByteArray& command) {
    return command + "\r\n";
}

QByteArray pageCommand(const QString& pagerId) {
    return "PAGE " + pagerId.trimmed().toUtf8();
}

QByteArray messCommand(const QString& message) {
    return "MESS " + message.toUtf8();
}

// Reply codes of SNPP: 4xx a failure that may pass, 5xx a final one.
bool snppReplyMayPass(int code) {
    return code >= 400 && code <= 499;
}
bool snppReplyIsFinal(int code) {
    return code >= 500 && code <= 599;
}

} // namespace

SnppDialogue::SnppDialogue(const SettingsState& settings, const Clock& clock, MessageBoxes& boxes,
                           MousePointer& pointer)
    : ChannelSender(settings, clock, boxes, pointer), m_wait(clock) {}

SnppDialogue::~SnppDialogue() {
    release();
}

QList<QByteArray> SnppDialogue::plannedLines(const DeliverySettings& settings,
                                             const QString& message) {
    return {line(pageCommand(settings.snppPagerId)), line(messCommand(message)), line("SEND"),
            line("QUIT")};
}

QString SnppDialogue::shownAddress(const QString& host, int port) {
    const QString name = host.trimmed();
    const bool ipv6 = QHostAddress(name).protocol() == QAbstractSocket::IPv6Protocol;
    return (ipv6 ? u'[' + name + u']' : name) + u':' + QString::number(port);
}

void SnppDialogue::abort() {
    if (isSending())
        m_aborted = true;
}

QString SnppDialogue::settingsProblem(const QString&) const {
    const DeliverySettings& delivery = settings().Delivery;
    if (delivery.snppPort < 1 || delivery.snppPort > 65535)
        return QStringLiteral("the SNPP port (snpp.port) is %1; a TCP port is 1 to 65535")
            .arg(delivery.snppPort);
    // A line end would end the command early and start another.
    if (VisibleText::firstControl(delivery.snppPagerId.trimmed()) >= 0 ||
        delivery.snppPagerId.trimmed().contains(u' '))
        return QStringLiteral("the pager ID (snpp.pager-id) holds blanks or control characters");
    return QString();
}

QString SnppDialogue::prepare() {
    m_aborted = false;
    m_inSession = false;
    m_received.clear();
    m_address = shownAddress(settings().Delivery.snppHost, settings().Delivery.snppPort);
    return m_address;
}

void SnppDialogue::deliver(const QString& message, const PageRequest&) {
    connectToServer();
    const Reply greeting = awaitReply(QStringLiteral("greeting"), settings().Delivery.wctpTimeout);
    if (greeting.code != 220)
        throw PageFailure{
            snppReplyIsFinal(greeting.code) ? Outcome::Rejected : Outcome::NoConnection,
            QStringLiteral("the server did not take the session: %1").arg(greeting.line)};
    m_inSession = true;
    const struct {
        QByteArray command;
        QString step;
    } steps[] = {
        {pageCommand(settings().Delivery.snppPagerId), QStringLiteral("PAGE")},
        {messCommand(message), QStringLiteral("MESS")},
        {"SEND", QStringLiteral("SEND")},
    };
    try {
        for (const auto& step : steps) {
            const Reply reply = exchange(step.command, step.step, settings().Delivery.wctpTimeout);
            // A 4xx reply is the server's "not now" (busy, in maintenance):
            // the page may go later, as when no connection could be made.
            if (reply.code != 250)
                throw PageFailure{
                    snppReplyMayPass(reply.code) ? Outcome::NoConnection : Outcome::Rejected,
                    QStringLiteral("the server refused %1: %2").arg(step.step, reply.line)};
        }
    } catch (const PageFailure&) {
        quit();
        throw;
    }
    quit();
}

void SnppDialogue::release() {
    if (m_socket) {
        m_socket->abort();
        m_socket.reset();
    }
}

void SnppDialogue::connectToServer() {
    const DeliverySettings& delivery = settings().Delivery;
    m_socket = std::make_unique<QTcpSocket>();
    m_socket->connectToHost(delivery.snppHost.trimmed(), quint16(delivery.snppPort));
    const bool ended = m_wait.until(
        [this] {
            return m_aborted || m_socket->state() == QAbstractSocket::ConnectedState ||
                   m_socket->state() == QAbstractSocket::UnconnectedState;
        },
        delivery.wctpTimeout);
    if (m_aborted)
        throw PageFailure{Outcome::NoConnection, QStringLiteral("the page was aborted")};
    if (!ended)
        throw PageFailure{Outcome::NoConnection,
                          QStringLiteral("no connection to %1 within %2")
                              .arg(m_address, secondsText(delivery.wctpTimeout))};
    if (m_socket->state() != QAbstractSocket::ConnectedState)
        throw PageFailure{Outcome::NoConnection,
                          QStringLiteral("%1: %2").arg(m_address, m_socket->errorString())};
}

SnppDialogue::Reply SnppDialogue::exchange(const QByteArray& command, const QString& step,
                                           int timeout) {
    m_socket->write(line(command));
    return awaitReply(QStringLiteral("answer to ") + step, timeout);
}

SnppDialogue::Reply SnppDialogue::awaitReply(const QString& what, int timeout) {
    const auto pull = [this] {
        m_received += m_socket->readAll();
        return SnppReplyLine::length(m_received) > 0;
    };
    const bool ended = m_wait.until(
        [&] {
            return pull() || m_aborted || m_received.size() > LongestReply ||
                   m_socket->state() != QAbstractSocket::ConnectedState;
        },
        timeout);
    const qsizetype length = SnppReplyLine::length(m_received);
    if (length > 0) {
        const SnppReplyLine reply = SnppReplyLine::parse(m_received.left(length));
        m_received.remove(0, length);
        if (!reply.valid())
            throw PageFailure{Outcome::Rejected, QStringLiteral("the %1 of %2 is no SNPP reply: %3")
                                                     .arg(what, m_address, reply.line)};
        attempt().codes.append(QString::number(reply.code));
        return {reply.code, reply.line};
    }
    // Without its reply the session is over: a late one would be taken for the next command's.
    m_inSession = false;
    if (m_aborted)
        throw PageFailure{Outcome::NoConnection, QStringLiteral("the page was aborted")};
    if (m_received.size() > LongestReply)
        throw PageFailure{Outcome::Rejected,
                          QStringLiteral("the %1 of %2 is no SNPP reply: a line longer than %3 "
                                         "bytes")
                              .arg(what, m_address)
                              .arg(LongestReply)};
    if (!ended)
        throw PageFailure{
            Outcome::NoAnswer,
            QStringLiteral("no %1 from %2 within %3").arg(what, m_address, secondsText(timeout))};
    throw PageFailure{
        Outcome::HungUp,
        QStringLiteral("%1 closed the connection before its %2").arg(m_address, what)};
}

// Ends the session politely; what the server answers changes nothing of the page.
void SnppDialogue::quit() {
    if (!m_inSession || !m_socket || m_socket->state() != QAbstractSocket::ConnectedState)
        return;
    m_inSession = false;
    try {
        exchange("QUIT", QStringLiteral("QUIT"),
                 std::min(settings().Delivery.wctpTimeout, QuitTimeout));
    } catch (const PageFailure&) {
        // The page's outcome is settled; closing the connection ends the session anyway.
    }
}
