#pragma once

#include "PageAttempt.h"
#include "PageRequest.h"
#include "PageSender.h"

#include <QString>

class Clock;
class MessageBoxes;
class MousePointer;
class PageRecorder;
struct SettingsState;

// What every channel beside tone dialing shares around its conversation
// with the far side, over the modem or over the internet: one page at a time
// (a call meanwhile is refused as Busy, with a record of its own), settings
// that cannot page and a message holding control characters refused before
// anything is reached (BadSetting), the
// record of every call (marked as begun before the far side is reached,
// handed to the recorder once the page has ended), the busy pointer while
// the page runs, and a stop box with the failure's reason unless unattended
// execution keeps boxes away. A failure that will be tried again shows no
// box. A channel supplies its settings' check, where its page goes, the page
// itself (which throws PageFailure when it cannot go on) and the letting go
// of the far side afterwards.
class ChannelSender : public PageSender {
public:
    ChannelSender(const SettingsState& settings, const Clock& clock, MessageBoxes& boxes,
                  MousePointer& pointer);

    PageAttempt SendPage(const QString& PendingMessage, const PageRequest& request = {}) override;
    bool isSending() const override { return m_sending; }

    // The page log, or nullptr for none. Not owned.
    void setRecorder(PageRecorder* recorder) { m_recorder = recorder; }
    PageRecorder* recorder() const override { return m_recorder; }

    virtual DeliveryChannel channel() const = 0;

protected:
    // What keeps the settings or the message from being paged on this
    // channel beside a blank setting it needs (an address it refuses, a
    // message too long); empty when nothing does.
    virtual QString settingsProblem(const QString& message) const = 0;
    // A page begins: the channel gets ready and tells where the page goes,
    // for its record (the device of the port, the carrier's server); empty
    // when that is not known yet. Never fails.
    virtual QString prepare() = 0;
    // The page itself: reaches the far side and holds the conversation;
    // throws PageFailure.
    virtual void deliver(const QString& message, const PageRequest& request) = 0;
    // Lets go of the far side, however the page ended. Never fails.
    virtual void release() = 0;

    const SettingsState& settings() const { return m_settings; }
    // The running page's record, for the codes the far side gives.
    PageAttempt& attempt() { return m_attempt; }

private:
    // The settings the channel table says it needs, the channel's own
    // settings check, then the message's control characters.
    QString pageRefusal(const QString& message) const;
    void record(PageAttempt& attempt);
    void showStop(const QString& text);

    const SettingsState& m_settings;
    const Clock& m_clock;
    MessageBoxes& m_boxes;
    MousePointer& m_pointer;
    PageRecorder* m_recorder = nullptr; // receives the record of each call; not owned
    PageAttempt m_attempt;              // the record of the running page
    bool m_sending = false;             // a page is being sent
};
