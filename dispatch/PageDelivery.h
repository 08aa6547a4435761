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
//
// A page names its recipient (PageRequest::target): the default one pages
// with the settings as they stand; another with them and its own channel
// and address. The channels read the settings of the page under way from
// `pageSettings`, which is filled afresh as each page begins, so a page
// keeps one set of settings from its start to its end.
class PageDelivery final : public PageSender {
public:
    // `pageSettings`: what the channels were given to read; nullptr when
    // they read `settings` itself, and then only the default recipient is paged.
    PageDelivery(const SettingsState& settings, QList<ChannelSender*> channels, const Clock& clock,
                 SettingsState* pageSettings = nullptr);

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
    const SettingsState& current() const {
        return m_pageSettings ? static_cast<const SettingsState&>(*m_pageSettings) : m_settings;
    }
    bool wantedChannelRefused() const;
    PageAttempt refused(const QString& PendingMessage, const PageRequest& request,
                        PageAttempt::Outcome outcome, const QString& detail);

    const SettingsState& m_settings;
    SettingsState* m_pageSettings;    // not owned
    QList<ChannelSender*> m_channels; // not owned
    const Clock& m_clock;
    PageRecorder* m_recorder = nullptr;
};
