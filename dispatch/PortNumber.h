#pragma once

#include <QString>
#include <algorithm>
#include <climits>
#include <cmath>

// The port number of the ComPort setting: its numeric value rounded to a
// whole number; text that is no number gives 0, which the serial control
// refuses.
inline int portNumberOf(const QString& comPort) {
    bool ok = false;
    const double value = comPort.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return 0;
    return static_cast<int>(std::clamp(std::nearbyint(value), double(INT_MIN), double(INT_MAX)));
}
