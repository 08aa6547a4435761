#pragma once

#include <QString>

// The names of the values under the user's key that the Setting dialog, the
// schedule rules and the command line share; the delivery channels' own
// values are named with their channels.
namespace StoredValueNames {
inline const QString PageSequence = QStringLiteral("PageSequence");
inline const QString ComPort = QStringLiteral("COMPort");
inline const QString NoMessages = QStringLiteral("NoMessages");
inline const QString LateLimit = QStringLiteral("LateLimit");
inline const QString Retries = QStringLiteral("Retries");
inline const QString RetryMinutes = QStringLiteral("RetryMinutes");
inline const QString WakeForNextPage = QStringLiteral("WakeForNextPage");
} // namespace StoredValueNames
