#pragma once

#include <QString>

// "30 seconds", "1 second", "0.5 seconds": a wait's length in a failure's reason.
inline QString secondsText(double value) {
    return QString::number(value) +
           (value == 1 ? QStringLiteral(" second") : QStringLiteral(" seconds"));
}
