#include "settings/DeliveryStore.h"

#include "settings/SettingKeys.h"
#include "settings/SettingStorage.h"

#include <QList>
#include <QStringList>
#include <algorithm>

namespace {

// A stored number the setting's own check refuses (not a number, out of
// range) is told, never replaced by the default unseen.
QString refusedNumber(const SettingStorage& storage, const ChannelSetting& setting) {
    if (!setting.isNumber())
        return QString();
    const SettingKey* key = SettingKeys::find(setting.key);
    const QString text = key->read(storage);
    if (const QString problem = key->check(text, storage); !text.isEmpty() && !problem.isEmpty())
        return QStringLiteral("%1: the stored value is refused (%2)").arg(setting.key, problem);
    return QString();
}

// Why the channel's stored settings cannot page, or empty: a channel that
// logs in with a secret does not page with one read from a file others may
// read or that is damaged; nor with a stored number it refuses.
QString storedProblem(const SettingStorage& storage, const ChannelDescription& channel) {
    QStringList problems;
    const bool logsInWithSecret =
        std::any_of(channel.settings.begin(), channel.settings.end(),
                    [](const ChannelSetting& setting) { return setting.secret; });
    if (const QString secrets = storage.secretsProblem(); logsInWithSecret && !secrets.isEmpty())
        problems.append(secrets);
    for (const ChannelSetting* setting : channel.settingsUsed())
        if (const QString problem = refusedNumber(storage, *setting); !problem.isEmpty())
            problems.append(problem);
    return problems.join(QStringLiteral("; "));
}

} // namespace

namespace DeliveryStore {

DeliverySettings load(const SettingStorage& storage) {
    DeliverySettings settings;
    settings.channel =
        DeliveryChannels::fromName(SettingKeys::find(QStringLiteral("channel"))->read(storage))
            .value_or(DeliveryChannel::Tone);
    for (const ChannelDescription& channel : DeliveryChannels::all())
        for (const ChannelSetting& setting : channel.settings)
            if (refusedNumber(storage, setting).isEmpty())
                setting.setIn(settings, SettingKeys::find(setting.key)->read(storage));
    settings.storedProblem = storedProblem(storage, DeliveryChannels::of(settings.channel));
    return settings;
}

QString save(SettingStorage& storage, const DeliverySettings& settings) {
    // Each channel's switches before its other settings, whose checks read
    // them; the channel last: it is chosen once what it needs is stored.
    QList<const ChannelSetting*> order;
    for (const ChannelDescription& channel : DeliveryChannels::all()) {
        for (const ChannelSetting& setting : channel.settings)
            if (setting.isSwitch())
                order.append(&setting);
        for (const ChannelSetting& setting : channel.settings)
            if (!setting.isSwitch())
                order.append(&setting);
    }
    QString firstFailure;
    const auto store = [&](const QString& key, const QString& value) {
        const QString failure = SettingKeys::find(key)->write(storage, value);
        if (firstFailure.isEmpty())
            firstFailure = failure;
    };
    for (const ChannelSetting* setting : order)
        store(setting->key, setting->valueIn(settings));
    store(QStringLiteral("channel"), DeliveryChannels::name(settings.channel));
    return firstFailure;
}

} // namespace DeliveryStore
