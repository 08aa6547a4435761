/*
 * Sends each page through the one channel its settings name, and refuses it here when that cannot
 * be done. When there is a separate page settings object, SendPage fills it afresh from the
 * general settings and the recipient's own before it chooses the channel. Refusals made here are
 * recorded and returned as a PageAttempt, just as a channel returns its result. The channels' own
 * sending state is what tells whether a page is under way.
 */
#include "dispatch/PageDelivery.h"

#include "dispatch/ChannelSender.h"
#include "dispatch/PageRecorder.h"
#include "platform/Clock.h"
#include "settings/SettingsState.h"

#include <algorithm>

PageDelivery::PageDelivery(const SettingsState& settings, QList<ChannelSender*> channels,
                           const Clock& clock, SettingsState* pageSettings)
    : m_settings(settings), m_pageSettings(pageSettings), m_channels(std::move(channels)),
      m_clock(clock) {}

// Null when no channel in the list serves the wanted one; SendPage turns that into a BadSetting
// refusal.
PageSender* PageDelivery::chosen() {
    const DeliveryChannel wanted = current().Delivery.channel;
    for (ChannelSender* channel : std::as_const(m_channels))
        if (channel->channel() == wanted)
            return channel;
    return nullptr;
}

PageAttempt PageDelivery::SendPage(const QString& PendingMessage, const PageRequest& request) {
    // The settings of a page under way stay as they are until it ends.
    if (!isSending()) {
        // Copied anew for each page, so that nothing of the last recipient's settings carries over
        // and m_settings itself stays untouched.
        if (m_pageSettings) {
            *m_pageSettings = m_settings;
            if (request.target.recipient)
                Recipients::applyTo(*request.target.recipient, *m_pageSettings);
        }
        // Checked only while idle; during a page the call goes on to the busy rules below.
        if (request.target.unknown)
            return refused(
                PendingMessage, request, PageAttempt::Outcome::BadSetting,
                QStringLiteral("no recipient or group is called %1").arg(request.target.name));
        // Without page settings there is nowhere to apply the recipient's, and the page would go
        // out with the general ones.
        if (request.target.recipient && !m_pageSettings)
            return refused(
                PendingMessage, request, PageAttempt::Outcome::BadSetting,
                QStringLiteral("pages to %1 cannot go from here").arg(request.target.name));
    }
    // Chosen after the copy above, so that the recipient's settings count.
    PageSender* channel = chosen();
    // A channel refuses its own second page; a page on another one is refused here.
    if (isSending() && !(channel && channel->isSending()))
        return refused(PendingMessage, request, PageAttempt::Outcome::Busy,
                       QStringLiteral("another page was being sent"));
    if (!channel)
        return refused(PendingMessage, request, PageAttempt::Outcome::BadSetting,
                       QStringLiteral("the channel %1 cannot page here")
                           .arg(DeliveryChannels::name(current().Delivery.channel)));
    if (wantedChannelRefused())
        return refused(PendingMessage, request, PageAttempt::Outcome::BadSetting,
                       current().Delivery.storedProblem);
    return channel->SendPage(PendingMessage, request);
}

// Tone dialing keeps its own settings; the other channels page only with
// stored settings that could be read as they were meant.
bool PageDelivery::wantedChannelRefused() const {
    return current().Delivery.channel != DeliveryChannel::Tone &&
           !current().Delivery.storedProblem.isEmpty();
}

// Builds the record of a page that reached no channel, gives it to the recorder and returns it, so
// the log and the caller get the same account.
PageAttempt PageDelivery::refused(const QString& PendingMessage, const PageRequest& request,
                                  PageAttempt::Outcome outcome, const QString& detail) {
    PageAttempt refused = request.begunRecord(m_clock.now(), PendingMessage);
    refused.channel = current().Delivery.channel;
    // The port is noted only for channels that use the modem; for others comPort stays empty.
    if (DeliveryChannels::usesModem(refused.channel))
        refused.comPort = current().ComPort;
    refused.outcome = outcome;
    refused.detail = detail;
    keepRecord(m_recorder, refused);
    return refused;
}

bool PageDelivery::isSending() const {
    return std::any_of(m_channels.begin(), m_channels.end(),
                       [](const ChannelSender* channel) { return channel->isSending(); });
}

// Goes to all channels without asking which one is sending; the mail and modem dialogues ignore it
// when idle.
void PageDelivery::abort() {
    for (ChannelSender* channel : std::as_const(m_channels))
        channel->abort();
}
