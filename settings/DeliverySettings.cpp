#include "DeliverySettings.h"

namespace {

const struct {
    DeliveryChannel channel;
    const char* name;
    const char* title;
} Channels[] = {
    {DeliveryChannel::Tone, "tone", "Tone dialing"},
    {DeliveryChannel::Tap, "tap", "Paging terminal (TAP)"},
    {DeliveryChannel::Sms, "sms", "Text message (SMS)"},
};

} // namespace

namespace DeliveryChannels {

QString name(DeliveryChannel channel) {
    for (const auto& entry : Channels)
        if (entry.channel == channel)
            return QString::fromLatin1(entry.name);
    return QStringLiteral("tone");
}

std::optional<DeliveryChannel> fromName(const QString& text) {
    for (const auto& entry : Channels)
        if (text.trimmed().compare(QLatin1String(entry.name), Qt::CaseInsensitive) == 0)
            return entry.channel;
    return std::nullopt;
}

QString title(DeliveryChannel channel) {
    for (const auto& entry : Channels)
        if (entry.channel == channel)
            return QString::fromLatin1(entry.title);
    return QString();
}

} // namespace DeliveryChannels
