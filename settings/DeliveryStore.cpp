#include "DeliveryStore.h"

#include "SettingKeys.h"
#include "SettingStorage.h"

#include <QList>
#include <QStringList>
#include <utility>

namespace {

QString read(const SettingStorage& storage, const QString& name) {
    return SettingKeys::find(name)->read(storage);
}

// A stored number the setting's own check refuses (not a number, out of
// range) is told in `problems`, never replaced by the default unseen.
int readNumber(const SettingStorage& storage, const QString& name, int fallback,
               QStringList* problems) {
    const SettingKey* key = SettingKeys::find(name);
    const QString text = key->read(storage);
    if (const QString problem = key->check(text, storage); !text.isEmpty() && !problem.isEmpty()) {
        problems->append(QStringLiteral("%1: the stored value is refused (%2)").arg(name, problem));
        return fallback;
    }
    bool ok = false;
    const int number = text.toInt(&ok);
    return ok ? number : fallback;
}

} // namespace

namespace DeliveryStore {

DeliverySettings load(const SettingStorage& storage) {
    DeliverySettings settings;
    QStringList tapProblems, wctpProblems, snppProblems;
    settings.channel = DeliveryChannels::fromName(read(storage, QStringLiteral("channel")))
                           .value_or(DeliveryChannel::Tone);
    settings.tapNumber = read(storage, QStringLiteral("tap.number"));
    settings.tapPagerId = read(storage, QStringLiteral("tap.pager-id"));
    settings.tapPassword = read(storage, QStringLiteral("tap.password"));
    settings.tapSpeed = readNumber(storage, QStringLiteral("tap.speed"),
                                   DeliverySettings::DefaultTapSpeed, &tapProblems);
    settings.smsNumber = read(storage, QStringLiteral("sms.number"));
    settings.smsPin = read(storage, QStringLiteral("sms.pin"));
    settings.wctpUrl = read(storage, QStringLiteral("wctp.url"));
    settings.wctpSender = read(storage, QStringLiteral("wctp.sender"));
    settings.wctpRecipient = read(storage, QStringLiteral("wctp.recipient"));
    settings.wctpSecurityCode = read(storage, QStringLiteral("wctp.security-code"));
    settings.wctpCaFile = read(storage, QStringLiteral("wctp.ca-file"));
    settings.wctpAllowPlainHttp =
        read(storage, QStringLiteral("wctp.allow-plain-http")) == QStringLiteral("on");
    settings.wctpTimeout = readNumber(storage, QStringLiteral("wctp.timeout"),
                                      DeliverySettings::DefaultWctpTimeout, &wctpProblems);
    settings.snppHost = read(storage, QStringLiteral("snpp.host"));
    settings.snppPort = readNumber(storage, QStringLiteral("snpp.port"),
                                   DeliverySettings::DefaultSnppPort, &snppProblems);
    settings.snppPagerId = read(storage, QStringLiteral("snpp.pager-id"));
    // The waits of SNPP are WCTP's.
    snppProblems.append(wctpProblems);
    // The channels that log in with a secret do not page with one read from
    // a file others may read or that is damaged.
    const QString secrets = storage.secretsProblem();
    if (!secrets.isEmpty())
        for (QStringList* problems : {&tapProblems, &wctpProblems})
            problems->prepend(secrets);
    QStringList smsProblems;
    if (!secrets.isEmpty())
        smsProblems.append(secrets);
    const QStringList none;
    const QStringList& chosen = settings.channel == DeliveryChannel::Tap    ? tapProblems
                                : settings.channel == DeliveryChannel::Sms  ? smsProblems
                                : settings.channel == DeliveryChannel::Wctp ? wctpProblems
                                : settings.channel == DeliveryChannel::Snpp ? snppProblems
                                                                            : none;
    settings.storedProblem = chosen.join(QStringLiteral("; "));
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
        {QStringLiteral("wctp.allow-plain-http"),
         settings.wctpAllowPlainHttp ? QStringLiteral("on") : QStringLiteral("off")},
        {QStringLiteral("wctp.url"), settings.wctpUrl},
        {QStringLiteral("wctp.sender"), settings.wctpSender},
        {QStringLiteral("wctp.recipient"), settings.wctpRecipient},
        {QStringLiteral("wctp.security-code"), settings.wctpSecurityCode},
        {QStringLiteral("wctp.ca-file"), settings.wctpCaFile},
        {QStringLiteral("wctp.timeout"), QString::number(settings.wctpTimeout)},
        {QStringLiteral("snpp.host"), settings.snppHost},
        {QStringLiteral("snpp.port"), QString::number(settings.snppPort)},
        {QStringLiteral("snpp.pager-id"), settings.snppPagerId},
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
