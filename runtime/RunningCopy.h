#pragma once

#include <QString>

class SingleInstance;

// What a running copy of the program tells later starts about itself, and
// how a start that met one names it.
namespace RunningCopy {

inline const QString DesktopRole = QStringLiteral("desktop");
inline const QString HeadlessRole = QStringLiteral("headless");

// The running copy a start met, in words: its process and whether it is the
// desktop program or a headless one.
QString describe(const SingleInstance& instance);

} // namespace RunningCopy
