#pragma once

#include "PageSender.h"

class ChannelDialogue;
class Clock;
class ModemDialogue;
class PageRecorder;
struct SettingsState;

// Sends each page through the channel the settings choose when it begins:
// tone dialing through the modem dialogue, a paging terminal (TAP) or a text
// message (SMS). The three share the modem, so only one page runs at a time
// across them: a page asked for meanwhile is refused at once (Busy) with a
// record of its own.
class PageDelivery final : public PageSender {
public:
    PageDelivery(const SettingsState& settings, ModemDialogue& tone, ChannelDialogue& tap,
                 ChannelDialogue& sms, const Clock& clock);

    PageAttempt SendPage(const QString& PendingMessage, const PageRequest& request = {}) override;
    bool isSending() const override;
    void abort() override;

    // Where the refusals it gives itself are recorded (the channels have
    // their own); nullptr for none. Not owned.
    void setRecorder(PageRecorder* recorder) { m_recorder = recorder; }
    PageRecorder* recorder() const override { return m_recorder; }

    // The channel a page would go through now.
    PageSender& chosen();

private:
    const SettingsState& m_settings;
    ModemDialogue& m_tone;
    ChannelDialogue& m_tap;
    ChannelDialogue& m_sms;
    const Clock& m_clock;
    PageRecorder* m_recorder = nullptr;
};
