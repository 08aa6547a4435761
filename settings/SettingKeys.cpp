#include "SettingKeys.h"

#include "DeliverySettings.h"
#include "SettingStorage.h"
#include "SettingsState.h"
#include "StoredValueNames.h"

#include "platform/VisibleText.h"
#include "platform/WakeAlarm.h"
#include "platform/serial/DeviceResolver.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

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
    // A carriage return would end the modem's command early, an escape
    // reach the modem as a command of its own.
    if (const qsizetype at = VisibleText::firstControl(value); at >= 0)
        return QStringLiteral("the paging sequence holds a control character (%1 at character "
                              "%2); a modem command is one line of printable characters")
            .arg(VisibleText::of(value.at(at)))
            .arg(at + 1);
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

bool plainHttpAllowed(const Storage& storage) {
    return storage.userValue(QStringLiteral("WctpAllowPlainHttp")) == QStringLiteral("1");
}

QString checkChannel(const QString& value, const Storage& storage) {
    const auto channel = DeliveryChannels::fromName(value);
    if (!channel)
        return QStringLiteral("use ") + DeliveryChannels::names();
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
    } else if (*channel == DeliveryChannel::Wctp) {
        need(QStringLiteral("WctpUrl"), QStringLiteral("wctp.url"));
        need(QStringLiteral("WctpSender"), QStringLiteral("wctp.sender"));
        need(QStringLiteral("WctpRecipient"), QStringLiteral("wctp.recipient"));
    } else if (*channel == DeliveryChannel::Snpp) {
        need(QStringLiteral("SnppHost"), QStringLiteral("snpp.host"));
        need(QStringLiteral("SnppPagerId"), QStringLiteral("snpp.pager-id"));
    }
    if (blank.isEmpty() && *channel == DeliveryChannel::Wctp)
        return SettingKeys::wctpUrlProblem(storage.userValue(QStringLiteral("WctpUrl")),
                                           plainHttpAllowed(storage));
    if (blank.isEmpty())
        return QString();
    return QStringLiteral("set %1 first").arg(blank.join(QStringLiteral(" and ")));
}

QString checkTapNumber(const QString& value, const Storage& storage) {
    if (value.trimmed().isEmpty())
        return neededBy(QStringLiteral("tap"), value, storage);
    // The number as the modem dials it: what the help names, no more.
    if (!matches(QStringLiteral("[0-9*#,]{1,40}"), value) ||
        !value.contains(QRegularExpression(QStringLiteral("[0-9]"))))
        return QStringLiteral("a number to dial: digits, * and #, and , for a pause (at most "
                              "40; no blanks or dashes)");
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

QString checkWctpUrl(const QString& value, const Storage& storage) {
    if (value.trimmed().isEmpty())
        return neededBy(QStringLiteral("wctp"), value, storage);
    return SettingKeys::wctpUrlProblem(value, plainHttpAllowed(storage));
}

// Printable text of up to `most` characters: what goes into the request's
// attributes as it is (the XML writer escapes it; control characters no XML
// can carry).
bool printable(const QString& value, int most) {
    return value.size() <= most &&
           !value.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]")));
}

// The sender's and the recipient's IDs at the carrier.
std::function<QString(const QString&, const Storage&)> checkWctpId(const QString& what) {
    return [what](const QString& value, const Storage& storage) {
        if (value.trimmed().isEmpty())
            return neededBy(QStringLiteral("wctp"), value, storage);
        return printable(value, 128)
                   ? QString()
                   : QStringLiteral("the %1 is at most 128 characters, without control "
                                    "characters")
                         .arg(what);
    };
}

QString checkSecurityCode(const QString& value, const Storage&) {
    return printable(value, 64) ? QString()
                                : QStringLiteral("the security code is at most 64 characters, "
                                                 "without control characters");
}

// A certificate file as the carrier or a test gives it: PEM text.
QString checkCaFile(const QString& value, const Storage&) {
    if (value.isEmpty())
        return QString();
    QFile file(value);
    if (!QFileInfo(value).isFile() || !file.open(QIODevice::ReadOnly))
        return QStringLiteral("%1: no such file can be read").arg(value);
    constexpr qint64 LargestCaFile = 4 * 1024 * 1024;
    if (!file.read(LargestCaFile).contains("-----BEGIN CERTIFICATE-----"))
        return QStringLiteral("%1 holds no certificate in PEM form (-----BEGIN "
                              "CERTIFICATE-----)")
            .arg(value);
    return QString();
}

QString checkSnppHost(const QString& value, const Storage& storage) {
    if (value.trimmed().isEmpty())
        return neededBy(QStringLiteral("snpp"), value, storage);
    return matches(QStringLiteral("[A-Za-z0-9]([A-Za-z0-9.-]{0,252})|[0-9A-Fa-f:.]{2,45}"), value)
               ? QString()
               : QStringLiteral("a host name (letters, digits, dots and dashes) or an IP "
                                "address");
}

QString checkSnppPort(const QString& value, const Storage&) {
    bool isNumber = false;
    const int port = value.trimmed().toInt(&isNumber);
    return isNumber && port >= 1 && port <= 65535 ? QString()
                                                  : QStringLiteral("a TCP port, 1 to 65535");
}

QString checkSnppPagerId(const QString& value, const Storage& storage) {
    if (value.isEmpty())
        return neededBy(QStringLiteral("snpp"), value, storage);
    // A blank would start a further argument of the PAGE command.
    return matches(QStringLiteral("[!-~]{1,64}"), value)
               ? QString()
               : QStringLiteral("the pager ID is 1 to 64 characters, without blanks");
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

// A device behind a COM port: a whole path (a service started elsewhere
// finds it too), one line of printable text as a hive value name holds it.
QString checkDevicePath(const QString& value, const Storage&) {
    if (value.isEmpty())
        return QString();
    if (!value.startsWith(u'/') || value.size() > 255 ||
        value.contains(QRegularExpression(QStringLiteral("[\\x00-\\x1f\\x7f]"))))
        return QStringLiteral("the device is a whole path such as /dev/ttyACM0, without control "
                              "characters (at most 255); empty for the usual device");
    return QString();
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

QString wctpUrlProblem(const QString& value, bool plainHttpAllowed) {
    const QString text = value.trimmed();
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QStringLiteral("https") && scheme != QStringLiteral("http")) ||
        text.contains(u' '))
        return QStringLiteral("the carrier's WCTP address: https://, the server's name and the "
                              "path, e.g. https://wctp.example.com/wctp");
    // A name and password in the address would be shown and logged with it.
    if (!url.userInfo().isEmpty())
        return QStringLiteral("put no user name or password in the address; the carrier's "
                              "security code goes in wctp.security-code");
    if (scheme == QStringLiteral("http") && !plainHttpAllowed)
        return QStringLiteral("a plain http:// address sends the message and the security code "
                              "unencrypted: use https://, or allow plain http "
                              "(wctp.allow-plain-http) first");
    return QString();
}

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
                        "map puts another device behind it. Every channel but wctp and snpp "
                        "pages through it."),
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
         QStringLiteral("How pages go: tone (tone dialing through a voice modem, the paging "
                        "sequence and key map), tap (a paging carrier's terminal dialled with a "
                        "data modem), sms (text messages through a mobile modem), wctp (the "
                        "carrier's server over HTTPS) or snpp (the carrier's SNPP server)."),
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
        {QStringLiteral("wctp.url"),
         QStringLiteral("WCTP: the address of your carrier's WCTP server, "
                        "https://wctp.example.com/wctp (plain http:// only with "
                        "wctp.allow-plain-http)."),
         checkWctpUrl, userValue(QStringLiteral("WctpUrl")),
         [](SettingStorage& storage, const QString& value) {
             return storage.setUserValue(QStringLiteral("WctpUrl"), value.trimmed());
         },
         Secret::No},
        {QStringLiteral("wctp.sender"),
         QStringLiteral("WCTP: who the pages are from (senderID), as your carrier gave it."),
         checkWctpId(QStringLiteral("sender ID")), userValue(QStringLiteral("WctpSender")),
         setUserValue(QStringLiteral("WctpSender")), Secret::No},
        {QStringLiteral("wctp.recipient"),
         QStringLiteral("WCTP: the pager or phone the pages go to (recipientID), often its "
                        "number or PIN."),
         checkWctpId(QStringLiteral("recipient ID")), userValue(QStringLiteral("WctpRecipient")),
         setUserValue(QStringLiteral("WctpRecipient")), Secret::No},
        {QStringLiteral("wctp.security-code"),
         QStringLiteral("WCTP: the security code (password) of the sender ID, when your carrier "
                        "gave one."),
         checkSecurityCode, secretValue(QStringLiteral("wctp.security-code")),
         setSecretValue(QStringLiteral("wctp.security-code")), Secret::Yes},
        {QStringLiteral("wctp.ca-file"),
         QStringLiteral("WCTP: a file of certificates (PEM) trusted beside the system's, for a "
                        "carrier with a certificate authority of its own; empty for none."),
         checkCaFile, userValue(QStringLiteral("WctpCaFile")),
         [](SettingStorage& storage, const QString& value) {
             // Kept whole, so every start finds it wherever it starts from.
             return storage.setUserValue(QStringLiteral("WctpCaFile"),
                                         value.isEmpty() ? QString()
                                                         : QFileInfo(value).absoluteFilePath());
         },
         Secret::No},
        {QStringLiteral("wctp.allow-plain-http"),
         QStringLiteral("on: an http:// address may be used, which sends the message and the "
                        "security code unencrypted; off (the default) refuses it."),
         checkSwitch,
         [](const SettingStorage& storage) { return readSwitch(plainHttpAllowed(storage)); },
         [](SettingStorage& storage, const QString& value) {
             return storage.setUserValue(QStringLiteral("WctpAllowPlainHttp"),
                                         *switchValue(value) ? QStringLiteral("1")
                                                             : QStringLiteral("0"));
         },
         Secret::No},
        {QStringLiteral("wctp.timeout"),
         QStringLiteral("WCTP and SNPP: seconds to wait for the carrier's server at each step "
                        "(default 30)."),
         checkCount(1, 300, QStringLiteral("seconds")),
         userValue(QStringLiteral("WctpTimeout"),
                   QString::number(DeliverySettings::DefaultWctpTimeout)),
         setUserValue(QStringLiteral("WctpTimeout")), Secret::No},
        {QStringLiteral("snpp.host"),
         QStringLiteral("SNPP: your carrier's SNPP server, a host name or address."), checkSnppHost,
         userValue(QStringLiteral("SnppHost")), setUserValue(QStringLiteral("SnppHost")),
         Secret::No},
        {QStringLiteral("snpp.port"), QStringLiteral("SNPP: the server's TCP port (default 444)."),
         checkSnppPort,
         userValue(QStringLiteral("SnppPort"), QString::number(DeliverySettings::DefaultSnppPort)),
         setUserValue(QStringLiteral("SnppPort")), Secret::No},
        {QStringLiteral("snpp.pager-id"),
         QStringLiteral("SNPP: your pager's ID at the server, often its number."), checkSnppPagerId,
         userValue(QStringLiteral("SnppPagerId")), setUserValue(QStringLiteral("SnppPagerId")),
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
    static const QList<SettingKey> withPorts = withPortMap(keys);
    return withPorts;
}

const SettingKey* find(const QString& name) {
    for (const SettingKey& key : all())
        if (key.name == name)
            return &key;
    return nullptr;
}

} // namespace SettingKeys
