#include "dispatch/SerialExchange.h"

#include "dispatch/HeldPort.h"
#include "dispatch/PageFailure.h"
#include "platform/Clock.h"
#include "platform/serial/SerialControl.h"

#include <stdexcept>

SerialExchange::SerialExchange(SerialControl& control, const Clock& clock)
    : m_control(control), m_clock(clock), m_wait(clock) {
    // A second handler would take the first one's error events away.
    if (m_control.hasOnComm())
        throw std::logic_error("the serial control already serves a dialogue");
    m_control.setOnComm([this] { onComm(); });
}

SerialExchange::~SerialExchange() {
    close();
    m_control.setOnComm(nullptr);
}

QString SerialExchange::devicePath(int port) {
    try {
        m_control.setCommPort(port);
    } catch (const SerialError&) {
        return QString();
    }
    return m_control.devicePath();
}

void SerialExchange::open(int port, const QString& lineSettings, bool waitForHeldPort) {
    m_control.setCommPort(port);
    m_control.setSettings(lineSettings);
    m_control.setInputMode(0);
    m_control.setInputLen(0);
    HeldPort::open(
        m_control, m_clock, waitForHeldPort, [this] { return m_aborted; },
        [this] { pause(HeldPort::LookEvery); });
    m_received.clear();
}

void SerialExchange::close() {
    try {
        if (m_control.portOpen())
            m_control.setPortOpen(false);
    } catch (...) {
        // The port is given up either way.
    }
}

bool SerialExchange::isOpen() const {
    return m_control.portOpen();
}

QString SerialExchange::device() const {
    return m_control.devicePath();
}

void SerialExchange::send(const QByteArray& bytes) {
    failIfStopped();
    m_control.setOutput(QString::fromLatin1(bytes));
}

void SerialExchange::discardReceived() {
    pull();
    m_received.clear();
}

SerialExchange::Answer SerialExchange::waitFor(const AnswerLength& length, double seconds) {
    qsizetype n = 0;
    const bool complete = m_wait.until(
        [&] {
            pull();
            n = length(m_received);
            if (n > 0)
                return true;
            failIfStopped();
            return false;
        },
        seconds);
    if (!complete)
        return {false, m_received};
    Answer answer{true, m_received.left(n)};
    m_received.remove(0, n);
    return answer;
}

void SerialExchange::pause(double seconds) {
    m_wait.until(
        [this] {
            pull();
            failIfStopped();
            return false;
        },
        seconds);
}

void SerialExchange::abort() {
    m_aborted = true;
}

void SerialExchange::reset() {
    m_aborted = false;
    m_lineFailure.clear();
    m_lineHungUp = false;
    m_received.clear();
}

void SerialExchange::onComm() {
    const int n = m_control.commEvent();
    if (n >= SerialControl::comEvSend && n <= SerialControl::comEvEOF)
        return;
    if (!m_lineFailure.isEmpty())
        return; // the first reason is the one told
    if (n == SerialControl::comEventIOError && m_control.lineHungUp()) {
        m_lineHungUp = true;
        m_lineFailure = QStringLiteral("the modem hung up");
    } else if (n == SerialControl::comEventRxParity) {
        m_lineFailure =
            QStringLiteral("Modem Error - %1: a character came with a wrong parity bit").arg(n);
    } else {
        const QString reason = m_control.lineError();
        m_lineFailure = QStringLiteral("Modem Error - %1").arg(n) +
                        (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason);
    }
}

void SerialExchange::pull() {
    try {
        if (m_control.portOpen())
            m_received += m_control.input().toLatin1();
    } catch (const SerialError&) {
        // A line that cannot be read reports itself through its error event.
    }
}

void SerialExchange::failIfStopped() const {
    if (m_aborted)
        throw PageFailure{PageAttempt::Outcome::ModemError, QStringLiteral("the page was aborted")};
    if (!m_lineFailure.isEmpty())
        throw PageFailure{m_lineHungUp ? PageAttempt::Outcome::HungUp
                                       : PageAttempt::Outcome::ModemError,
                          m_lineFailure};
}
