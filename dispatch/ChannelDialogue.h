#pragma once

#include "dispatch/ChannelSender.h"

#include <QByteArray>
#include <QString>

class Clock;
class MessageBoxes;
class MousePointer;
class SerialExchange;
struct SettingsState;

// What the channels through the modem beside tone dialing share (beside
// what every channel does, see ChannelSender): the port of the Setting
// dialog opened with the channel's line settings for the page and closed
// after it, a failure of the serial layer told with its description, and
// the modem's commands answered by OK. A channel supplies its settings'
// check, its line settings and the conversation itself, which throws
// PageFailure when it cannot go on.
class ChannelDialogue : public ChannelSender {
public:
    ChannelDialogue(const SettingsState& settings, SerialExchange& line, const Clock& clock,
                    MessageBoxes& boxes, MousePointer& pointer);

    void abort() override;

protected:
    // "1200,E,7,1".
    virtual QString lineSettings() const = 0;
    // The conversation over the open line; throws PageFailure.
    virtual void converse(const QString& message) = 0;

    SerialExchange& line() { return m_line; }

    // Sends a command and its carriage return, and waits for the modem's
    // result code; throws PageFailure unless it is OK.
    void modemCommand(const QByteArray& command, double seconds);

private:
    QString prepare() override;
    void deliver(const QString& message, const PageRequest& request) override;
    void release() override;

    SerialExchange& m_line;
};
