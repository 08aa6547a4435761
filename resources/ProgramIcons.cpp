/*
 * Builds icons from PNGs in the Qt resources, picking each file by pixel size or by a schedule
 * kind's number.
 */
#include "resources/ProgramIcons.h"

#include <QString>

namespace ProgramIcons {

QIcon programIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48})
        icon.addFile(QStringLiteral(":/icons/tamsel-quorvane-%1.png").arg(size), QSize(size, size));
    return icon;
}

QIcon kindIcon(int scheduleKind) {
    static const char* const names[] = {"once", "weekly", "monthly", "yearly"};
    // Guards the table index; 2 gives kind-monthly.png.
    if (scheduleKind < 0 || scheduleKind > 3)
        return {};
    return QIcon(QStringLiteral(":/icons/kind-%1.png").arg(QLatin1String(names[scheduleKind])));
}

} // namespace ProgramIcons
