#include "dispatch/PageRecordJson.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <utility>

namespace {

// A JSON string: quotes, backslashes and control characters escaped.
QByteArray jsonString(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(byte, 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

const std::pair<PageAttempt::Origin, const char*> OriginNames[] = {
    {PageAttempt::Origin::Schedule, "schedule"},
    {PageAttempt::Origin::Test, "test"},
    {PageAttempt::Origin::Other, "other"},
};

const std::pair<PageAttempt::Outcome, const char*> OutcomeNames[] = {
    {PageAttempt::Outcome::Sent, "sent"},
    {PageAttempt::Outcome::NoAnswer, "no-answer"},
    {PageAttempt::Outcome::ModemError, "modem-error"},
    {PageAttempt::Outcome::HungUp, "hung-up"},
    {PageAttempt::Outcome::PortUnavailable, "port-unavailable"},
    {PageAttempt::Outcome::BadSequence, "bad-sequence"},
    {PageAttempt::Outcome::BadKeyMap, "bad-key-map"},
    {PageAttempt::Outcome::Busy, "busy"},
    {PageAttempt::Outcome::Interrupted, "interrupted"},
    {PageAttempt::Outcome::Missed, "missed"},
    {PageAttempt::Outcome::NoConnection, "no-connection"},
    {PageAttempt::Outcome::Rejected, "rejected"},
    {PageAttempt::Outcome::BadSetting, "bad-setting"},
};

} // namespace

namespace PageRecordJson {

QString originName(PageAttempt::Origin origin) {
    for (const auto& [value, name] : OriginNames)
        if (value == origin)
            return QString::fromLatin1(name);
    return QStringLiteral("other");
}

QString outcomeName(PageAttempt::Outcome outcome) {
    for (const auto& [value, name] : OutcomeNames)
        if (value == outcome)
            return QString::fromLatin1(name);
    return QString();
}

QByteArray toLine(const PageAttempt& attempt) {
    const QDateTime began = attempt.began.toOffsetFromUtc(attempt.began.offsetFromUtc());
    QByteArray line = "{\"began\":" + jsonString(began.toString(Qt::ISODate));
    line += ",\"seconds\":" + QByteArray::number(double(attempt.durationMs) / 1000, 'f', 1);
    line += ",\"origin\":" + jsonString(originName(attempt.origin));
    line += ",\"time\":" + jsonString(attempt.timeText);
    if (attempt.date.isValid())
        line += ",\"date\":" + jsonString(attempt.date.toString(Qt::ISODate));
    if (attempt.lateSeconds)
        line += ",\"late\":" + QByteArray::number(*attempt.lateSeconds);
    if (attempt.attempt > 1)
        line += ",\"attempt\":" + QByteArray::number(attempt.attempt);
    line += ",\"message\":" + jsonString(attempt.message);
    line += ",\"channel\":" + jsonString(DeliveryChannels::name(attempt.channel));
    line += ",\"port\":" + jsonString(attempt.comPort);
    line += ",\"device\":" + jsonString(attempt.device);
    line += ",\"outcome\":" + jsonString(outcomeName(attempt.outcome));
    line += ",\"detail\":" + jsonString(attempt.detail);
    if (!attempt.codes.isEmpty()) {
        QByteArray codes;
        for (const QString& code : attempt.codes)
            codes += (codes.isEmpty() ? "" : ",") + jsonString(code);
        line += ",\"codes\":[" + codes + "]";
    }
    if (!attempt.trackingNumber.isEmpty())
        line += ",\"tracking\":" + jsonString(attempt.trackingNumber);
    if (!attempt.recipient.isEmpty())
        line += ",\"recipient\":" + jsonString(attempt.recipient);
    if (!attempt.group.isEmpty())
        line += ",\"group\":" + jsonString(attempt.group);
    line += "}\n";
    return line;
}

std::optional<PageAttempt> fromLine(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    PageAttempt attempt;
    attempt.began = QDateTime::fromString(object.value(u"began").toString(), Qt::ISODate);
    if (!attempt.began.isValid())
        return std::nullopt;
    attempt.began = attempt.began.toLocalTime();
    attempt.durationMs = std::llround(object.value(u"seconds").toDouble() * 1000);

    const QString origin = object.value(u"origin").toString();
    for (const auto& [value, name] : OriginNames)
        if (origin == QLatin1String(name))
            attempt.origin = value;
    const QString outcome = object.value(u"outcome").toString();
    bool knownOutcome = false;
    for (const auto& [value, name] : OutcomeNames) {
        if (outcome == QLatin1String(name)) {
            attempt.outcome = value;
            knownOutcome = true;
        }
    }
    if (!knownOutcome)
        return std::nullopt;

    attempt.timeText = object.value(u"time").toString();
    attempt.date = QDate::fromString(object.value(u"date").toString(), Qt::ISODate);
    if (object.contains(u"late"))
        attempt.lateSeconds = object.value(u"late").toInt();
    attempt.attempt = std::max(1, object.value(u"attempt").toInt(1));
    attempt.message = object.value(u"message").toString();
    // Records from before there were channels were all tone-dialed.
    attempt.channel = DeliveryChannels::fromName(object.value(u"channel").toString())
                          .value_or(DeliveryChannel::Tone);
    attempt.comPort = object.value(u"port").toString();
    attempt.device = object.value(u"device").toString();
    attempt.detail = object.value(u"detail").toString();
    for (const QJsonValue& code : object.value(u"codes").toArray())
        attempt.codes.append(code.toString());
    attempt.trackingNumber = object.value(u"tracking").toString();
    attempt.recipient = object.value(u"recipient").toString();
    attempt.group = object.value(u"group").toString();
    return attempt;
}

} // namespace PageRecordJson
