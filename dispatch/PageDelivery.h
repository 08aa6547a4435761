#pragma once

#include "dispatch/PageSender.h"

#include <QList>

class ChannelSender;
class Clock;
class PageRecorder;
struct SettingsState;

// Sends each page through the channel the settings choose when it begins
// (tone dialing, a paging terminal, a text message, the carrier's WCTP or
// SNPP server).
// Only one page runs at a time across them all, as those through the modem
// share it and a schedule pages one item after the other: a page asked for
// meanwhile is refused at once (Busy) with a record of its own. A channel
// the settings choose that was not given refuses its pages as a bad setting.
class PageDelivery final : public PageSender {
public:
    PageDelivery(const SettingsState& settings, QList<ChannelSender*> channels, const Clock& clock);

    PageAttempt SendPage(const QString& PendingMessage, const PageRequest& request = {}) override;
    bool isSending() const override;
    void abort() override;

    // Where the refusals it gives itself are recorded (the channels have
    // their own); nullptr for none. Not owned.
    void setRecorder(PageRecorder* recorder) { m_recorder = recorder; }
    PageRecorder* recorder() const override { return m_recorder; }

    // The channel a page would go through now; nullptr when it was not given.
    PageSender* chosen();

private:
    bool wantedChannelRefused() const;
    PageAttempt refused(const QString& PendingMessage, const PageRequest& request,
                        PageAttempt::Outcome outcome, const QString& detail);

    const SettingsState& m_settings;
    QList<ChannelSender*> m_channels; // not owned
    const Clock& m_clock;
    PageRecorder* m_recorder = nullptr;
};
