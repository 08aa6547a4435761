#include "SettingKeys.h"

#include "DeliverySettings.h"
#include "SettingStorage.h"

#include "platform/WakeAlarm.h"

#include <QRegularExpression>

namespace {

using Storage = SettingStorage;

bool matches(const QString& pattern, const QString& value) {
    return QRegularExpression(QStringLiteral("\\A(?:") + pattern + QStringLiteral(")\\z"))
        .match(value)
        .hasMatch();
}

// A switch as the command line takes it; stored the Setting dialog's way.
std::optional<bool> switchValue(const QString& value) {
    const QString text = value.trimmed().toLower();
    if (QStringList{QStringLiteral("on"), QStringLiteral("1"), QStringLiteral("yes"),
                    QStringLiteral("true")}
            .contains(text))
        return true;
    if (QStringList{QStringLiteral("off"), QStringLiteral("0"), QStringLiteral("no"),
                    QStringLiteral("false")}
            .contains(text))
        return false;
    return std::nullopt;
}

QString checkSwitch(const QString& value, const Storage&) {
    return switchValue(value) ? QString() : QStringLiteral("use on or off");
}

QString checkComPort(const QString& value, const Storage&) {
    if (value.isEmpty())
        return QStringLiteral("Modem COM Port cannot be blank.");
    return matches(QStringLiteral("[1-9]"), value)
               ? QString()
               : QStringLiteral("the COM port is one digit, 1 to 9");
}

QString checkPagingSequence(const QString& value, const Storage&) {
    if (value.isEmpty())
        return QStringLiteral("Paging Sequence cannot be blank.");
    if (value.size() > 255)
        return QStringLiteral("the paging sequence holds at most 255 characters");
    // Only an upper-case "<M>" passes, as in the Setting dialog.
    if (!value.contains(QStringLiteral("<M>")))
        return QStringLiteral("Invalid Paging Sequence. Please enter again. (it needs \"<M>\" "
                              "where the message goes)");
    return QString();
}

QString channelOf(const Storage& storage) {
    return storage.userValue(QStringLiteral("Channel"));
}

// A setting its channel cannot do without, while that channel is chosen.
QString neededBy(const QString& channel, const QString& value, const Storage& storage) {
    if (!value.trimmed().isEmpty() || channelOf(storage) != channel)
        return QString();
    return QStringLiteral("cannot be blank while the channel is %1").arg(channel);
}

QString checkChannel(const QString& value, const Storage& storage) {
    const auto channel = DeliveryChannels::fromName(value);
    if (!channel)
        return QStringLiteral("use tone, tap or sms");
    // A channel is chosen only with what it needs to page.
    QStringList blank;
    const auto need = [&](const QString& valueName, const QString& key) {
        if (storage.userValue(valueName).trimmed().isEmpty())
            blank.append(key);
    };
    if (*channel == DeliveryChannel::Tap) {
        need(QStringLiteral("TapNumber"), QStringLiteral("tap.number"));
        need(QStringLiteral("TapPagerId"), QStringLiteral("tap.pager-id"));
    } else if (*channel == DeliveryChannel::Sms) {
        need(QStringLiteral("SmsNumber"), QStringLiteral("sms.number"));
    }
    if (blank.isEmpty())
        return QString();
    return QStringLiteral("set %1 first").arg(blank.join(QStringLiteral(" and ")));
}

QString checkTapNumber(const QString& value, const Storage& storage) {
    if (value.trimmed().isEmpty())
        return neededBy(QStringLiteral("tap"), value, storage);
    // What a dial command takes, with blanks, dashes and brackets for reading.
    if (!matches(QStringLiteral("[0-9*#,WwPpTt!@ ()-]{1,40}"), value) ||
        !value.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return QStringLiteral("a number to dial: digits, * # , W P T ! @ and, for reading, "
                              "blanks, dashes and brackets (at most 40)");
    return QString();
}

QString checkPagerId(const QString& value, const Storage& storage) {
    if (value.isEmpty())
        return neededBy(QStringLiteral("tap"), value, storage);
    return matches(QStringLiteral("[0-9A-Za-z]{1,16}"), value)
               ? QString()
               : QStringLiteral("the pager ID is 1 to 16 letters and digits");
}

QString checkPassword(const QString& value, const Storage&) {
    return matches(QStringLiteral("[!-~]{0,6}"), value)
               ? QString()
               : QStringLiteral("the password is at most 6 characters, without blanks");
}

QString checkSpeed(const QString& value, const Storage&) {
    return matches(QStringLiteral("300|1200|2400"), value)
               ? QString()
               : QStringLiteral("use 300, 1200 or 2400");
}

QString checkSmsNumber(const QString& value, const Storage& storage) {
    if (value.isEmpty())
        return neededBy(QStringLiteral("sms"), value, storage);
    return matches(QStringLiteral("\\+?[0-9]{3,20}"), value)
               ? QString()
               : QStringLiteral("a phone number: digits, \"+\" and the country code first for an "
                                "international one (3 to 20 digits, no blanks)");
}

QString checkPin(const QString& value, const Storage&) {
    return matches(QStringLiteral("([0-9]{4,8})?"), value)
               ? QString()
               : QStringLiteral("the PIN is 4 to 8 digits");
}

// A whole number from `least` to `most`.
std::function<QString(const QString&, const Storage&)> checkCount(int least, int most,
                                                                  const QString& what) {
    return [least, most, what](const QString& value, const Storage&) {
        bool isNumber = false;
        const int count = value.trimmed().toInt(&isNumber);
        if (isNumber && count >= least && count <= most)
            return QString();
        return QStringLiteral("a whole number of %1 from %2 to %3").arg(what).arg(least).arg(most);
    };
}

// Wake alarms only where the program may set them.
QString checkWakeForNextPage(const QString& value, const Storage& storage) {
    const QString problem = checkSwitch(value, storage);
    if (!problem.isEmpty() || !*switchValue(value))
        return problem;
    const WakeAlarm alarm;
    return alarm.available() ? QString() : alarm.unavailableReason();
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
                        "map puts another device behind it. Every channel pages through it."),
         checkComPort, userValue(QStringLiteral("COMPort")),
         setUserValue(QStringLiteral("COMPort")), Secret::No},
        {QStringLiteral("paging-sequence"),
         QStringLiteral("Tone dialing: the modem commands of a page, with <M> where the message's "
                        "key codes go, e.g. ATM2X4DT12345678,,,,#<M>**,"),
         checkPagingSequence, userValue(QStringLiteral("PageSequence")),
         setUserValue(QStringLiteral("PageSequence")), Secret::No},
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
             const QString stored = storage.userValue(QStringLiteral("NoMessages"));
             return readSwitch(storage.hasUserValue(QStringLiteral("NoMessages")) &&
                               stored != QStringLiteral("0"));
         },
         [](SettingStorage& storage, const QString& value) {
             return storage.setUserValue(QStringLiteral("NoMessages"), *switchValue(value)
                                                                           ? QStringLiteral("1")
                                                                           : QStringLiteral("0"));
         },
         Secret::No},
        {QStringLiteral("channel"),
         QStringLiteral("How pages go: tone (tone dialing through a voice modem, the paging "
                        "sequence and key map), tap (a paging carrier's terminal dialled with a "
                        "data modem) or sms (text messages through a mobile modem)."),
         checkChannel, userValue(QStringLiteral("Channel"), QStringLiteral("tone")),
         [](SettingStorage& storage, const QString& value) {
             return storage.setUserValue(
                 QStringLiteral("Channel"),
                 DeliveryChannels::name(*DeliveryChannels::fromName(value)));
         },
         Secret::No},
        {QStringLiteral("tap.number"),
         QStringLiteral("TAP: the paging terminal's dial-in number, from your paging carrier."),
         checkTapNumber, userValue(QStringLiteral("TapNumber")),
         setUserValue(QStringLiteral("TapNumber")), Secret::No},
        {QStringLiteral("tap.pager-id"),
         QStringLiteral("TAP: your pager's ID (PIN) at the paging terminal."), checkPagerId,
         userValue(QStringLiteral("TapPagerId")), setUserValue(QStringLiteral("TapPagerId")),
         Secret::No},
        {QStringLiteral("tap.password"),
         QStringLiteral("TAP: the terminal's login password, up to 6 characters; most terminals "
                        "take none."),
         checkPassword, secretValue(QStringLiteral("tap.password")),
         setSecretValue(QStringLiteral("tap.password")), Secret::Yes},
        {QStringLiteral("tap.speed"),
         QStringLiteral("TAP: bits a second on the line to the terminal: 300, 1200 or 2400."),
         checkSpeed,
         userValue(QStringLiteral("TapSpeed"), QString::number(DeliverySettings::DefaultTapSpeed)),
         setUserValue(QStringLiteral("TapSpeed")), Secret::No},
        {QStringLiteral("sms.number"),
         QStringLiteral("SMS: the phone number text messages go to, with + and the country code "
                        "for an international one."),
         checkSmsNumber, userValue(QStringLiteral("SmsNumber")),
         setUserValue(QStringLiteral("SmsNumber")), Secret::No},
        {QStringLiteral("sms.pin"),
         QStringLiteral("SMS: the SIM's PIN, entered when the SIM asks for it; empty when the SIM "
                        "has none."),
         checkPin, secretValue(QStringLiteral("sms.pin")),
         setSecretValue(QStringLiteral("sms.pin")), Secret::Yes},
        {QStringLiteral("late-limit"),
         QStringLiteral("Do not send pages more than this many minutes late: a scheduled page "
                        "later than that (after a sleep, a jump of the clock, the program not "
                        "running) is recorded as missed instead; 0, the default, sends it "
                        "however late."),
         checkCount(0, 1440, QStringLiteral("minutes")),
         userValue(QStringLiteral("LateLimit"), QStringLiteral("0")),
         setUserValue(QStringLiteral("LateLimit")), Secret::No},
        {QStringLiteral("retries"),
         QStringLiteral("Try a failed scheduled page again up to this many times when the reason "
                        "may pass (no answer, busy, no carrier, a modem error, a dropped line); "
                        "0, the default, tries once."),
         checkCount(0, 10, QStringLiteral("tries")),
         userValue(QStringLiteral("Retries"), QStringLiteral("0")),
         setUserValue(QStringLiteral("Retries")), Secret::No},
        {QStringLiteral("retry-minutes"),
         QStringLiteral("Minutes between the tries of a failed page (default 5)."),
         checkCount(1, 1440, QStringLiteral("minutes")),
         userValue(QStringLiteral("RetryMinutes"), QStringLiteral("5")),
         setUserValue(QStringLiteral("RetryMinutes")), Secret::No},
        {QStringLiteral("wake-for-next-page"),
         QStringLiteral("on: the computer wakes from sleep a minute before the next page; the "
                        "program must be allowed to set wake alarms (sudo setcap "
                        "cap_wake_alarm+ep on the installed program)."),
         checkWakeForNextPage,
         [](const SettingStorage& storage) {
             return readSwitch(storage.userValue(QStringLiteral("WakeForNextPage")) ==
                               QStringLiteral("1"));
         },
         [](SettingStorage& storage, const QString& value) {
             return storage.setUserValue(QStringLiteral("WakeForNextPage"),
                                         *switchValue(value) ? QStringLiteral("1")
                                                             : QStringLiteral("0"));
         },
         Secret::No},
    };
    return keys;
}

const SettingKey* find(const QString& name) {
    for (const SettingKey& key : all())
        if (key.name == name)
            return &key;
    return nullptr;
}

} // namespace SettingKeys
