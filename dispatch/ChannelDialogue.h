#pragma once

#include "PageAttempt.h"
#include "PageRequest.h"
#include "PageSender.h"

#include <QByteArray>
#include <QString>

class Clock;
class MessageBoxes;
class MousePointer;
class PageRecorder;
class SerialExchange;
struct SettingsState;

// What the channels beside tone dialing share around their conversation with
// the far side: one page at a time (a call meanwhile is refused as Busy), the
// record of every call (marked as begun before the port opens, handed to the
// recorder once the page has ended), the busy pointer, the port of the
// Setting dialog opened with the channel's line settings, and a stop box with
// the failure's reason unless unattended execution keeps boxes away. A
// channel supplies its settings' check, its line settings and the
// conversation itself, which throws PageFailure when it cannot go on.
class ChannelDialogue : public PageSender {
public:
    ChannelDialogue(const SettingsState& settings, SerialExchange& line, const Clock& clock,
                    MessageBoxes& boxes, MousePointer& pointer);

    PageAttempt SendPage(const QString& PendingMessage, const PageRequest& request = {}) override;
    bool isSending() const override { return m_sending; }
    void abort() override;

    // The page log, or nullptr for none. Not owned.
    void setRecorder(PageRecorder* recorder) { m_recorder = recorder; }
    PageRecorder* recorder() const override { return m_recorder; }

    virtual DeliveryChannel channel() const = 0;

protected:
    // What keeps the settings or the message from being paged on this
    // channel (a blank number, a message too long); empty when nothing does.
    virtual QString settingsProblem(const QString& message) const = 0;
    // "1200,E,7,1".
    virtual QString lineSettings() const = 0;
    // The conversation over the open line; throws PageFailure.
    virtual void converse(const QString& message) = 0;

    const SettingsState& settings() const { return m_settings; }
    SerialExchange& line() { return m_line; }
    // The running page's record, for the codes the far side gives.
    PageAttempt& attempt() { return m_attempt; }

    // Sends a command and its carriage return, and waits for the modem's
    // result code; throws PageFailure unless it is OK.
    void modemCommand(const QByteArray& command, double seconds);

private:
    void record(PageAttempt& attempt);
    void showStop(const QString& text);

    const SettingsState& m_settings;
    SerialExchange& m_line;
    const Clock& m_clock;
    MessageBoxes& m_boxes;
    MousePointer& m_pointer;
    PageRecorder* m_recorder = nullptr; // receives the record of each call; not owned
    PageAttempt m_attempt;              // the record of the running page
    bool m_sending = false;             // a page is being sent
};
