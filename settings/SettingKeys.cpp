#include "settings/SettingKeys.h"

#include "settings/DeliveryChannels.h"
#include "settings/DeliverySettings.h"
#include "settings/SettingStorage.h"
#include "settings/SettingValidators.h"
#include "settings/SettingsState.h"
#include "settings/StoredValueNames.h"

#include "platform/serial/DeviceResolver.h"

#include <QStringList>

namespace {

using Storage = SettingStorage;
using namespace SettingValidators;

// A setting its channel cannot do without, while that channel is chosen.
QString neededBy(const QString& channel, const QString& value, const Storage& storage) {
    if (!value.trimmed().isEmpty() || storage.userValue(QStringLiteral("Channel")) != channel)
        return QString();
    return QStringLiteral("cannot be blank while the channel is %1").arg(channel);
}

QString checkChannel(const QString& value, const Storage& storage) {
    const auto channel = DeliveryChannels::fromName(value);
    if (!channel)
        return QStringLiteral("use ") + DeliveryChannels::names();
    // A channel is chosen only with what it needs to page.
    const ChannelDescription& description = DeliveryChannels::of(*channel);
    QStringList blank;
    for (const ChannelSetting& setting : description.settings)
        if (setting.needed() && storage.userValue(setting.stored).trimmed().isEmpty())
            blank.append(setting.key);
    if (!blank.isEmpty())
        return QStringLiteral("set %1 first").arg(blank.join(QStringLiteral(" and ")));
    for (const ChannelSetting& setting : description.settings)
        if (setting.need == ChannelSetting::Need::CheckedWhenChosen)
            if (const QString problem = setting.check(storage.userValue(setting.stored), storage);
                !problem.isEmpty())
                return problem;
    return QString();
}

// The row of a channel's setting: its check, then whether the chosen
// channel needs it; stored as the text under its stored name unless it says otherwise.
SettingKey keyOf(const ChannelDescription& channel, const ChannelSetting& setting) {
    SettingKey key{setting.key,
                   setting.meaning,
                   [check = setting.check, needed = setting.needed(),
                    name = channel.name](const QString& value, const Storage& storage) {
                       if (QString problem = check(value, storage); !problem.isEmpty())
                           return problem;
                       return needed ? neededBy(name, value, storage) : QString();
                   },
                   setting.read,
                   setting.write,
                   setting.secret ? SettingKey::Secret::Yes : SettingKey::Secret::No};
    if (!key.read)
        key.read = setting.secret ? SettingKeys::secretValue(setting.stored)
                                  : SettingKeys::userValue(setting.stored, setting.fallback);
    if (!key.write)
        key.write = setting.secret ? SettingKeys::setSecretValue(setting.stored)
                                   : SettingKeys::setUserValue(setting.stored);
    return key;
}

// The rows of every channel's settings, after the channel's own row.
QList<SettingKey> withChannelSettings(QList<SettingKey> keys) {
    qsizetype at = 0;
    while (at < keys.size() && keys.at(at).name != QStringLiteral("channel"))
        ++at;
    for (const ChannelDescription& channel : DeliveryChannels::all())
        for (const ChannelSetting& setting : channel.settings)
            keys.insert(++at, keyOf(channel, setting));
    return keys;
}

// The rows of the port map, one for each COM port the Setting dialog takes,
// after the COM port's own row.
QList<SettingKey> withPortMap(QList<SettingKey> keys) {
    qsizetype at = 0;
    while (at < keys.size() && keys.at(at).name != QStringLiteral("com-port"))
        ++at;
    for (int port = 9; port >= 1; --port)
        keys.insert(
            at + 1,
            {QStringLiteral("port-map.COM%1").arg(port),
             QStringLiteral("The device behind COM port %1, as the machine's port map keeps it "
                            "(a USB modem's /dev/ttyACM0, a modem simulator's link); empty "
                            "gives the port back to %2.")
                 .arg(port)
                 .arg(defaultDevicePath(port)),
             checkDevicePath,
             [port](const SettingStorage& storage) {
                 const QString device = storage.portDevice(port);
                 return device.isEmpty() ? defaultDevicePath(port) : device;
             },
             [port](SettingStorage& storage, const QString& value) {
                 return storage.setPortDevice(port, value);
             },
             SettingKey::Secret::No});
    return keys;
}

// "wctp, snpp and mail": the channels that need no modem.
QString networkChannels() {
    QStringList names;
    for (const ChannelDescription& channel : DeliveryChannels::all())
        if (!channel.usesModem())
            names.append(channel.name);
    const QString last = names.takeLast();
    return names.isEmpty() ? last
                           : names.join(QStringLiteral(", ")) + QStringLiteral(" and ") + last;
}

QString readSwitch(bool on) {
    return on ? QStringLiteral("on") : QStringLiteral("off");
}

} // namespace

QString SettingKey::shown(const QString& value) const {
    if (!isSecret())
        return value;
    return value.isEmpty() ? QString() : QStringLiteral("***");
}

namespace SettingKeys {

std::function<QString(const SettingStorage&)> userValue(const QString& valueName,
                                                        const QString& fallback) {
    return [valueName, fallback](const SettingStorage& storage) {
        return storage.hasUserValue(valueName) ? storage.userValue(valueName) : fallback;
    };
}

std::function<QString(SettingStorage&, const QString&)> setUserValue(const QString& valueName) {
    return [valueName](SettingStorage& storage, const QString& value) {
        return storage.setUserValue(valueName, value);
    };
}

std::function<QString(const SettingStorage&)> secretValue(const QString& name) {
    return [name](const SettingStorage& storage) { return storage.secret(name); };
}

std::function<QString(SettingStorage&, const QString&)> setSecretValue(const QString& name) {
    return [name](SettingStorage& storage, const QString& value) {
        return storage.setSecret(name, value);
    };
}

const QList<SettingKey>& all() {
    using Secret = SettingKey::Secret;
    static const QList<SettingKey> keys = {
        {QStringLiteral("com-port"),
         QStringLiteral("The modem's COM port, 1 to 9: port n is /dev/ttyS{n-1} unless the port "
                        "map puts another device behind it. Every channel but %1 pages through "
                        "it.")
             .arg(networkChannels()),
         checkComPort, userValue(StoredValueNames::ComPort),
         setUserValue(StoredValueNames::ComPort), Secret::No},
        {QStringLiteral("paging-sequence"),
         QStringLiteral("Tone dialing: the modem commands of a page, with <M> where the message's "
                        "key codes go, e.g. ATM2X4DT12345678,,,,#<M>**,"),
         checkPagingSequence, userValue(StoredValueNames::PageSequence),
         setUserValue(StoredValueNames::PageSequence), Secret::No},
        {QStringLiteral("launch-with-window"),
         QStringLiteral("on: the program starts when you log in to the desktop."), checkSwitch,
         [](const SettingStorage& storage) { return readSwitch(storage.autoLaunch()); },
         [](SettingStorage& storage, const QString& value) {
             storage.setAutoLaunch(*switchValue(value));
             return QString();
         },
         Secret::No},
        {QStringLiteral("unattended"),
         QStringLiteral("on: no message boxes about failed pages or settings (Unattended "
                        "Execution); the time-out of tone dialing is still shown."),
         checkSwitch,
         [](const SettingStorage& storage) {
             const QString stored = storage.userValue(StoredValueNames::NoMessages);
             return readSwitch(storage.hasUserValue(StoredValueNames::NoMessages) &&
                               stored != QStringLiteral("0"));
         },
         [](SettingStorage& storage, const QString& value) {
             return storage.setUserValue(StoredValueNames::NoMessages, *switchValue(value)
                                                                           ? QStringLiteral("1")
                                                                           : QStringLiteral("0"));
         },
         Secret::No},
        {QStringLiteral("channel"),
         QStringLiteral("How pages go: ") + DeliveryChannels::ways() + u'.', checkChannel,
         userValue(QStringLiteral("Channel"), QStringLiteral("tone")),
         [](SettingStorage& storage, const QString& value) {
             return storage.setUserValue(
                 QStringLiteral("Channel"),
                 DeliveryChannels::name(*DeliveryChannels::fromName(value)));
         },
         Secret::No},
        {QStringLiteral("late-limit"),
         QStringLiteral("Do not send pages more than this many minutes late: a scheduled page "
                        "later than that (after a sleep, a jump of the clock, the program not "
                        "running) is recorded as missed instead; 0, the default, sends it "
                        "however late."),
         checkCount(0, 1440, QStringLiteral("minutes")),
         userValue(StoredValueNames::LateLimit,
                   QString::number(SettingsState::DefaultLateLimitMinutes)),
         setUserValue(StoredValueNames::LateLimit), Secret::No},
        {QStringLiteral("retries"),
         QStringLiteral("Try a failed scheduled page again up to this many times when the reason "
                        "may pass (no answer, busy, no carrier, a modem error, a dropped line); "
                        "0, the default, tries once."),
         checkCount(0, 10, QStringLiteral("tries")),
         userValue(StoredValueNames::Retries, QString::number(SettingsState::DefaultRetries)),
         setUserValue(StoredValueNames::Retries), Secret::No},
        {QStringLiteral("retry-minutes"),
         QStringLiteral("Minutes between the tries of a failed page (default 5)."),
         checkCount(1, 1440, QStringLiteral("minutes")),
         userValue(StoredValueNames::RetryMinutes,
                   QString::number(SettingsState::DefaultRetryMinutes)),
         setUserValue(StoredValueNames::RetryMinutes), Secret::No},
        {QStringLiteral("wake-for-next-page"),
         QStringLiteral("on: the computer wakes from sleep a minute before the next page; the "
                        "program must be allowed to set wake alarms (sudo setcap "
                        "cap_wake_alarm+ep on the installed program)."),
         checkWakeForNextPage,
         [](const SettingStorage& storage) {
             return readSwitch(storage.userValue(StoredValueNames::WakeForNextPage) ==
                               QStringLiteral("1"));
         },
         [](SettingStorage& storage, const QString& value) {
             return storage.setUserValue(StoredValueNames::WakeForNextPage,
                                         *switchValue(value) ? QStringLiteral("1")
                                                             : QStringLiteral("0"));
         },
         Secret::No},
    };
    static const QList<SettingKey> withPorts = withPortMap(withChannelSettings(keys));
    return withPorts;
}

const SettingKey* find(const QString& name) {
    for (const SettingKey& key : all())
        if (key.name == name)
            return &key;
    return nullptr;
}

} // namespace SettingKeys
