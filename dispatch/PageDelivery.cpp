#include "dispatch/PageDelivery.h"

#include "dispatch/ChannelSender.h"
#include "dispatch/PageRecorder.h"
#include "platform/Clock.h"
#include "settings/SettingsState.h"

#include <algorithm>

PageDelivery::PageDelivery(const SettingsState& settings, QList<ChannelSender*> channels,
                           const Clock& clock)
    : m_settings(settings), m_channels(std::move(channels)), m_clock(clock) {}

PageSender* PageDelivery::chosen() {
    const DeliveryChannel wanted = m_settings.Delivery.channel;
    for (ChannelSender* channel : std::as_const(m_channels))
        if (channel->channel() == wanted)
            return channel;
    return nullptr;
}

PageAttempt PageDelivery::SendPage(const QString& PendingMessage, const PageRequest& request) {
    PageSender* channel = chosen();
    // A channel refuses its own second page; a page on another one is refused here.
    if (isSending() && !(channel && channel->isSending()))
        return refused(PendingMessage, request, PageAttempt::Outcome::Busy,
                       QStringLiteral("another page was being sent"));
    if (!channel)
        return refused(PendingMessage, request, PageAttempt::Outcome::BadSetting,
                       QStringLiteral("the channel %1 cannot page here")
                           .arg(DeliveryChannels::name(m_settings.Delivery.channel)));
    if (wantedChannelRefused())
        return refused(PendingMessage, request, PageAttempt::Outcome::BadSetting,
                       m_settings.Delivery.storedProblem);
    return channel->SendPage(PendingMessage, request);
}

// Tone dialing keeps its own settings; the other channels page only with
// stored settings that could be read as they were meant.
bool PageDelivery::wantedChannelRefused() const {
    return m_settings.Delivery.channel != DeliveryChannel::Tone &&
           !m_settings.Delivery.storedProblem.isEmpty();
}

PageAttempt PageDelivery::refused(const QString& PendingMessage, const PageRequest& request,
                                  PageAttempt::Outcome outcome, const QString& detail) {
    PageAttempt refused = request.begunRecord(m_clock.now(), PendingMessage);
    refused.channel = m_settings.Delivery.channel;
    if (DeliveryChannels::usesModem(refused.channel))
        refused.comPort = m_settings.ComPort;
    refused.outcome = outcome;
    refused.detail = detail;
    keepRecord(m_recorder, refused);
    return refused;
}

bool PageDelivery::isSending() const {
    return std::any_of(m_channels.begin(), m_channels.end(),
                       [](const ChannelSender* channel) { return channel->isSending(); });
}

void PageDelivery::abort() {
    for (ChannelSender* channel : std::as_const(m_channels))
        channel->abort();
}
