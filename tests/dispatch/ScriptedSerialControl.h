#pragma once

#include "platform/Clock.h"
#include "platform/serial/SerialControl.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>

// A serial control whose modem answers each command from a script, from the
// event loop as a real port would. Records every operation in order, and the
// clock's time whenever a command went out or an "OK" came in.
class ScriptedSerialControl final : public SerialControl {
public:
    enum class Reply {
        Ok,         // "OK" in one piece
        Silent,     // nothing at all
        Error,      // "ERROR"
        SplitOk,    // "O" in one read, "K" in a later one
        LowerOk,    // "ok"
        ErrorEvent, // the control reports an error event (a hang-up)
        Instant,    // "OK" already received when the command has been queued
        OkTwice,    // "OK", and a second one a little later
    };

    explicit ScriptedSerialControl(const Clock& clock) : m_clock(clock) {}

    // Replies to the commands in order; commands past the script get "OK".
    void script(QList<Reply> replies) { m_replies = std::move(replies); }
    // The next operation of this name throws with the given description.
    void failOn(const QString& operation, const QString& description) {
        m_failOperation = operation;
        m_failDescription = description;
    }
    // Runs inside setOutput, while the command is being queued.
    void onOutput(std::function<void()> callback) { m_onOutput = std::move(callback); }

    // Reports an event as the control would from its event loop.
    void raiseEvent(int event) {
        m_event = event;
        raiseOnComm();
    }

    QStringList log;          // "CommPort 1", "Settings ...", "PortOpen true", "Output AT\r"...
    QStringList commands;     // the texts given to setOutput
    QList<double> sentAt;     // clock time of each command
    QList<double> answeredAt; // clock time of each "OK" delivered

    void setCommPort(int port) override {
        check(QStringLiteral("CommPort"));
        log << QStringLiteral("CommPort %1").arg(port);
        if (port < 1)
            throw SerialError(8002, QStringLiteral("Invalid port number"));
        m_port = port;
    }
    int commPort() const override { return m_port; }
    void setSettings(const QString& settings) override {
        check(QStringLiteral("Settings"));
        log << QStringLiteral("Settings ") + settings;
        m_settings = settings;
    }
    QString settings() const override { return m_settings; }
    void setInputMode(int mode) override { log << QStringLiteral("InputMode %1").arg(mode); }
    void setInputLen(int length) override { log << QStringLiteral("InputLen %1").arg(length); }
    void setPortOpen(bool open) override {
        check(QStringLiteral("PortOpen"));
        log << QStringLiteral("PortOpen %1")
                   .arg(open ? QStringLiteral("true") : QStringLiteral("false"));
        m_open = open;
        m_buffer.clear();
        ++m_generation; // replies still on their way are lost with the port
    }
    bool portOpen() const override { return m_open; }
    void setOutput(const QString& text) override {
        check(QStringLiteral("Output"));
        if (!m_open)
            throw SerialError(8018, QStringLiteral("Operation valid only when the port is open"));
        log << QStringLiteral("Output ") + text;
        commands << text;
        sentAt << m_clock.secondsWithFractions();
        if (m_onOutput)
            m_onOutput();
        const Reply reply = m_replies.isEmpty() ? Reply::Ok : m_replies.takeFirst();
        const int generation = m_generation;
        auto later = [this, generation](int ms, std::function<void()> step) {
            QTimer::singleShot(ms, &m_context, [this, generation, step] {
                if (m_open && generation == m_generation)
                    step();
            });
        };
        switch (reply) {
        case Reply::Ok:
            later(0, [this] { receive(QStringLiteral("\r\nOK\r\n")); });
            break;
        case Reply::Silent:
            break;
        case Reply::Error:
            later(0, [this] { receive(QStringLiteral("\r\nERROR\r\n")); });
            break;
        case Reply::SplitOk:
            later(0, [this] { receive(QStringLiteral("\r\nO")); });
            later(20, [this] { receive(QStringLiteral("K\r\n")); });
            break;
        case Reply::LowerOk:
            later(0, [this] { receive(QStringLiteral("\r\nok\r\n")); });
            break;
        case Reply::ErrorEvent:
            later(0, [this] { raiseEvent(comEventIOError); });
            break;
        case Reply::Instant:
            receive(QStringLiteral("\r\nOK\r\n"));
            break;
        case Reply::OkTwice:
            later(0, [this] { receive(QStringLiteral("\r\nOK\r\n")); });
            later(2, [this] { receive(QStringLiteral("\r\nOK\r\n")); });
            break;
        }
    }
    QString input() override {
        check(QStringLiteral("Input"));
        if (!m_open)
            throw SerialError(8018, QStringLiteral("Operation valid only when the port is open"));
        const QString text = m_buffer;
        m_buffer.clear();
        return text;
    }
    void setInBufferCount(int count) override {
        if (count == 0)
            m_buffer.clear();
    }
    int inBufferCount() const override { return int(m_buffer.size()); }
    int commEvent() const override { return m_event; }

private:
    void check(const QString& operation) {
        if (operation == m_failOperation) {
            m_failOperation.clear();
            throw SerialError(8005, m_failDescription);
        }
    }
    void receive(const QString& text) {
        m_buffer += text;
        if (text.contains(QStringLiteral("OK")) || text.startsWith(u'K'))
            answeredAt << m_clock.secondsWithFractions();
        m_event = comEvReceive;
        raiseOnComm();
    }

    const Clock& m_clock;
    QObject m_context; // owns the pending replies' timers
    QList<Reply> m_replies;
    QString m_failOperation;
    QString m_failDescription;
    std::function<void()> m_onOutput;
    int m_port = 1;
    QString m_settings;
    bool m_open = false;
    QString m_buffer;
    int m_event = 0;
    int m_generation = 0;
};
