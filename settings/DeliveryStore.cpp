#include "DeliveryStore.h"

#include "SettingKeys.h"
#include "SettingStorage.h"

#include <QList>
#include <utility>

namespace {

QString read(const SettingStorage& storage, const QString& name) {
    return SettingKeys::find(name)->read(storage);
}

} // namespace

namespace DeliveryStore {

DeliverySettings load(const SettingStorage& storage) {
    DeliverySettings settings;
    settings.channel = DeliveryChannels::fromName(read(storage, QStringLiteral("channel")))
                           .value_or(DeliveryChannel::Tone);
    settings.tapNumber = read(storage, QStringLiteral("tap.number"));
    settings.tapPagerId = read(storage, QStringLiteral("tap.pager-id"));
    settings.tapPassword = read(storage, QStringLiteral("tap.password"));
    bool ok = false;
    const int speed = read(storage, QStringLiteral("tap.speed")).toInt(&ok);
    settings.tapSpeed = ok ? speed : DeliverySettings::DefaultTapSpeed;
    settings.smsNumber = read(storage, QStringLiteral("sms.number"));
    settings.smsPin = read(storage, QStringLiteral("sms.pin"));
    return settings;
}

QString save(SettingStorage& storage, const DeliverySettings& settings) {
    // The channel last: it is chosen once what it needs is stored.
    const QList<std::pair<QString, QString>> values = {
        {QStringLiteral("tap.number"), settings.tapNumber},
        {QStringLiteral("tap.pager-id"), settings.tapPagerId},
        {QStringLiteral("tap.password"), settings.tapPassword},
        {QStringLiteral("tap.speed"), QString::number(settings.tapSpeed)},
        {QStringLiteral("sms.number"), settings.smsNumber},
        {QStringLiteral("sms.pin"), settings.smsPin},
        {QStringLiteral("channel"), DeliveryChannels::name(settings.channel)},
    };
    QString firstFailure;
    for (const auto& [name, value] : values) {
        const QString failure = SettingKeys::find(name)->write(storage, value);
        if (firstFailure.isEmpty())
            firstFailure = failure;
    }
    return firstFailure;
}

} // namespace DeliveryStore
