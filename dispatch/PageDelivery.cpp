#include "PageDelivery.h"

#include "ChannelDialogue.h"
#include "ModemDialogue.h"
#include "PageRecorder.h"
#include "platform/Clock.h"
#include "settings/SettingsState.h"

PageDelivery::PageDelivery(const SettingsState& settings, ModemDialogue& tone, ChannelDialogue& tap,
                           ChannelDialogue& sms, const Clock& clock)
    : m_settings(settings), m_tone(tone), m_tap(tap), m_sms(sms), m_clock(clock) {}

PageSender& PageDelivery::chosen() {
    switch (m_settings.Delivery.channel) {
    case DeliveryChannel::Tap:
        return m_tap;
    case DeliveryChannel::Sms:
        return m_sms;
    case DeliveryChannel::Tone:
        break;
    }
    return m_tone;
}

PageAttempt PageDelivery::SendPage(const QString& PendingMessage, const PageRequest& request) {
    PageSender& channel = chosen();
    // A channel refuses its own second page; a page on another one is refused here.
    if (!isSending() || channel.isSending())
        return channel.SendPage(PendingMessage, request);
    PageAttempt refused;
    refused.began = m_clock.now();
    refused.origin = request.origin;
    refused.timeText = request.timeText;
    refused.lateSeconds = request.lateSeconds;
    refused.message = PendingMessage;
    refused.channel = m_settings.Delivery.channel;
    refused.comPort = m_settings.ComPort;
    refused.outcome = PageAttempt::Outcome::Busy;
    refused.detail = QStringLiteral("another page was being sent");
    if (m_recorder) {
        try {
            m_recorder->record(refused);
        } catch (...) {
            // A record that could not be kept changes nothing of the refusal.
        }
    }
    return refused;
}

bool PageDelivery::isSending() const {
    return m_tone.isSending() || m_tap.isSending() || m_sms.isSending();
}

void PageDelivery::abort() {
    m_tone.abort();
    m_tap.abort();
    m_sms.abort();
}
