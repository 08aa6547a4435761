#include "dispatch/ChannelSenders.h"

#include "dispatch/MailDialogue.h"
#include "dispatch/SmsCommands.h"
#include "dispatch/SmsDialogue.h"
#include "dispatch/SnppDialogue.h"
#include "dispatch/TapDialogue.h"
#include "dispatch/WctpDialogue.h"
#include "platform/VisibleText.h"

namespace {

// The writes through the modem as they read: control characters named.
QStringList visible(const QList<QByteArray>& writes) {
    QStringList lines;
    for (const QByteArray& write : writes)
        lines.append(VisibleText::ofBytes(write));
    return lines;
}

const struct {
    DeliveryChannel channel;
    std::unique_ptr<ChannelSender> (*make)(const ChannelSenderParts& parts);
    PagePlan (*plan)(const DeliverySettings& settings, const QString& message,
                     const QDateTime& now);
} Senders[] = {
    {DeliveryChannel::Tap,
     [](const ChannelSenderParts& parts) -> std::unique_ptr<ChannelSender> {
         return std::make_unique<TapDialogue>(parts.settings, parts.line, parts.clock, parts.boxes,
                                              parts.pointer);
     },
     [](const DeliverySettings& settings, const QString& message, const QDateTime&) {
         return PagePlan{visible(TapDialogue::plannedWrites(settings, message)), {}, {}};
     }},
    {DeliveryChannel::Sms,
     [](const ChannelSenderParts& parts) -> std::unique_ptr<ChannelSender> {
         return std::make_unique<SmsDialogue>(parts.settings, parts.line, parts.clock, parts.boxes,
                                              parts.pointer);
     },
     [](const DeliverySettings& settings, const QString& message, const QDateTime&) {
         if (message.size() > SmsCommands::MaxTextLength)
             return PagePlan{{},
                             {},
                             QStringLiteral("the message has %1 characters; a text "
                                            "message holds %2")
                                 .arg(message.size())
                                 .arg(SmsCommands::MaxTextLength)};
         return PagePlan{visible(SmsDialogue::plannedWrites(settings, message)), {}, {}};
     }},
    {DeliveryChannel::Wctp,
     [](const ChannelSenderParts& parts) -> std::unique_ptr<ChannelSender> {
         return std::make_unique<WctpDialogue>(parts.settings, parts.clock, parts.boxes,
                                               parts.pointer);
     },
     [](const DeliverySettings& settings, const QString& message, const QDateTime& now) {
         // The body as it is posted: XML text, to read or to check with an XML tool.
         return PagePlan{{}, WctpDialogue::plannedRequest(settings, message, now), {}};
     }},
    {DeliveryChannel::Snpp,
     [](const ChannelSenderParts& parts) -> std::unique_ptr<ChannelSender> {
         return std::make_unique<SnppDialogue>(parts.settings, parts.clock, parts.boxes,
                                               parts.pointer);
     },
     [](const DeliverySettings& settings, const QString& message, const QDateTime&) {
         QStringList lines;
         for (const QByteArray& line : SnppDialogue::plannedLines(settings, message))
             lines.append(QString::fromUtf8(line.chopped(2)));
         return PagePlan{lines, {}, {}};
     }},
    {DeliveryChannel::Mail,
     [](const ChannelSenderParts& parts) -> std::unique_ptr<ChannelSender> {
         return std::make_unique<MailDialogue>(parts.settings, parts.clock, parts.boxes,
                                               parts.pointer);
     },
     [](const DeliverySettings& settings, const QString& message, const QDateTime&) {
         // Nothing that would be refused is shown as if it could be written.
         if (const QString problem = MailDialogue::addressProblem(settings); !problem.isEmpty())
             return PagePlan{{}, {}, problem};
         // The command line, then the message as the mail program reads it.
         QStringList lines{
             (QStringList{MailDialogue::program(settings)} + MailDialogue::arguments()).join(u' ')};
         lines += QString::fromUtf8(MailDialogue::plannedInput(settings, message).chopped(1))
                      .split(u'\n');
         return PagePlan{lines, {}, {}};
     }},
};

} // namespace

namespace ChannelSenders {

std::vector<std::unique_ptr<ChannelSender>> make(const ChannelSenderParts& parts) {
    std::vector<std::unique_ptr<ChannelSender>> senders;
    for (const ChannelDescription& channel : DeliveryChannels::all())
        for (const auto& sender : Senders)
            if (sender.channel == channel.channel)
                senders.push_back(sender.make(parts));
    return senders;
}

PagePlan plan(DeliveryChannel channel, const DeliverySettings& settings, const QString& message,
              const QDateTime& now) {
    for (const auto& sender : Senders)
        if (sender.channel == channel)
            return sender.plan(settings, message, now);
    return PagePlan{{},
                    {},
                    QStringLiteral("the channel %1 has no plan of its writes")
                        .arg(DeliveryChannels::name(channel))};
}

} // namespace ChannelSenders
