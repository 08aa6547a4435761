#pragma once

#include "platform/serial/SerialControl.h"

#include <QList>
#include <chrono>

// Passes every operation on to a real serial control and notes, on the
// monotonic clock, when an "OK" was taken from the port and when each
// command was queued, so the pause between the two can be measured.
class TimingSerialControl final : public SerialControl {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    explicit TimingSerialControl(SerialControl& port) : m_port(port) {
        m_port.setOnComm([this] { raiseOnComm(); });
    }
    ~TimingSerialControl() override { m_port.setOnComm(nullptr); }

    QList<TimePoint> okTaken;   // each read that completed an "OK"
    QList<TimePoint> commandAt; // each command queued

    void setCommPort(int port) override { m_port.setCommPort(port); }
    int commPort() const override { return m_port.commPort(); }
    void setSettings(const QString& settings) override { m_port.setSettings(settings); }
    QString settings() const override { return m_port.settings(); }
    void setInputMode(int mode) override { m_port.setInputMode(mode); }
    void setInputLen(int length) override { m_port.setInputLen(length); }
    void setPortOpen(bool open) override { m_port.setPortOpen(open); }
    bool portOpen() const override { return m_port.portOpen(); }
    void setOutput(const QString& text) override {
        commandAt << std::chrono::steady_clock::now();
        m_received.clear();
        m_port.setOutput(text);
    }
    QString input() override {
        const QString text = m_port.input();
        const bool before = m_received.contains(QStringLiteral("OK"));
        m_received += text;
        if (!before && m_received.contains(QStringLiteral("OK")))
            okTaken << std::chrono::steady_clock::now();
        return text;
    }
    void setInBufferCount(int count) override { m_port.setInBufferCount(count); }
    int inBufferCount() const override { return m_port.inBufferCount(); }
    int commEvent() const override { return m_port.commEvent(); }

private:
    SerialControl& m_port;
    QString m_received; // what came since the last command
};
