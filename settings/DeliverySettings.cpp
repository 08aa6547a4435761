#include "DeliverySettings.h"

#include <QStringList>

namespace {

const struct {
    DeliveryChannel channel;
    const char* name;
    const char* title;
} Channels[] = {
    {DeliveryChannel::Tone, "tone", "Tone dialing"},
    {DeliveryChannel::Tap, "tap", "Paging terminal (TAP)"},
    {DeliveryChannel::Sms, "sms", "Text message (SMS)"},
    {DeliveryChannel::Wctp, "wctp", "Carrier's server over HTTPS (WCTP)"},
    {DeliveryChannel::Snpp, "snpp", "Carrier's server over SNPP"},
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

QString names() {
    QStringList all;
    for (const auto& entry : Channels)
        all.append(QString::fromLatin1(entry.name));
    const QString last = all.takeLast();
    return all.join(QStringLiteral(", ")) + QStringLiteral(" or ") + last;
}

bool usesModem(DeliveryChannel channel) {
    return channel != DeliveryChannel::Wctp && channel != DeliveryChannel::Snpp;
}

} // namespace DeliveryChannels
