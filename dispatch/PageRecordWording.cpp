#include "dispatch/PageRecordWording.h"

namespace PageRecordWording {

QString outcomeText(PageAttempt::Outcome outcome) {
    switch (outcome) {
    case PageAttempt::Outcome::Sent:
        return QStringLiteral("Sent");
    case PageAttempt::Outcome::NoAnswer:
        return QStringLiteral("No answer");
    case PageAttempt::Outcome::ModemError:
        return QStringLiteral("Modem error");
    case PageAttempt::Outcome::HungUp:
        return QStringLiteral("Hung up");
    case PageAttempt::Outcome::PortUnavailable:
        return QStringLiteral("Port unavailable");
    case PageAttempt::Outcome::BadSequence:
        return QStringLiteral("Bad paging sequence");
    case PageAttempt::Outcome::BadKeyMap:
        return QStringLiteral("Incomplete key map");
    case PageAttempt::Outcome::Busy:
        return QStringLiteral("Refused, another page was being sent");
    case PageAttempt::Outcome::Interrupted:
        return QStringLiteral("Interrupted");
    case PageAttempt::Outcome::Missed:
        return QStringLiteral("Missed");
    case PageAttempt::Outcome::NoConnection:
        return QStringLiteral("No connection");
    case PageAttempt::Outcome::Rejected:
        return QStringLiteral("Rejected");
    case PageAttempt::Outcome::BadSetting:
        return QStringLiteral("Incomplete delivery setting");
    }
    return QString();
}

QString reasonText(const PageAttempt& attempt) {
    const QString outcome = outcomeText(attempt.outcome);
    if (const QString tracking = trackingPhrase(attempt); !tracking.isEmpty())
        return outcome + tracking;
    if (attempt.detail.isEmpty() || attempt.outcome == PageAttempt::Outcome::Busy)
        return outcome;
    return outcome + QStringLiteral(": ") + attempt.detail;
}

QString trackingPhrase(const PageAttempt& attempt) {
    if (attempt.failed() || attempt.trackingNumber.isEmpty())
        return QString();
    return QStringLiteral(" (tracking number %1)").arg(attempt.trackingNumber);
}

QString channelPhrase(const PageAttempt& attempt) {
    if (attempt.channel == DeliveryChannel::Tone)
        return QString();
    return QStringLiteral(" by ") + DeliveryChannels::name(attempt.channel).toUpper();
}

QString routePhrase(const PageAttempt& attempt) {
    if (!DeliveryChannels::usesModem(attempt.channel))
        return QStringLiteral("to ") + attempt.device;
    return QStringLiteral("through COM") + attempt.comPort.trimmed() + QStringLiteral(" (") +
           (attempt.device.isEmpty() ? QStringLiteral("no device") : attempt.device) + u')';
}

} // namespace PageRecordWording
