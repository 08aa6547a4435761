#pragma once

#include "dispatch/ChannelSender.h"
#include "settings/DeliveryChannels.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class Clock;
class MessageBoxes;
class MousePointer;
class SerialExchange;
struct DeliverySettings;
struct SettingsState;

// What the senders of the channels beside tone dialing are made of: the
// run's settings, the line of the modem for those through it, and the
// program's services.
struct ChannelSenderParts {
    const SettingsState& settings;
    SerialExchange& line; // the modem's port, for the channels through the modem
    const Clock& clock;
    MessageBoxes& boxes;
    MousePointer& pointer;
};

// What a page would write, shown by --dial-plan without sending anything:
// either the writes as lines, or a body as it is posted, or why the page
// could not go.
struct PagePlan {
    QStringList lines;
    QByteArray body;
    QString refusal;
};

// Each channel's sender and its plan of a page, made from the list in
// ChannelSenders.cpp: one row a channel.
namespace ChannelSenders {

// One sender for each channel beside tone dialing, in the channel table's order.
std::vector<std::unique_ptr<ChannelSender>> make(const ChannelSenderParts& parts);

// The writes a page of `message` through `channel` would make with
// `settings` at `now` (the security code and the password as "***"); a
// refusal for a channel without a plan.
PagePlan plan(DeliveryChannel channel, const DeliverySettings& settings, const QString& message,
              const QDateTime& now);

} // namespace ChannelSenders
