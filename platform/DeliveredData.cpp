#include "platform/DeliveredData.h"

#include "ProgramIdentity.h"
#include "platform/ProgramFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DeliveredData {

QStringList folders() {
    QStringList result;
    if (QCoreApplication::instance()) {
        // Beside the command, also for the desktop front end in its own folder.
        result.append(QDir::cleanPath(QFileInfo(ProgramFiles::commandPath()).path() +
                                      QStringLiteral("/../share/") + ProgramIdentity::FolderName));
    }
    if (!result.contains(ProgramIdentity::DataInstallDir))
        result.append(ProgramIdentity::DataInstallDir);
    return result;
}

QString find(const QString& fileName, const QStringList& searchFolders) {
    for (const QString& folder : searchFolders) {
        const QString path = folder + QLatin1Char('/') + fileName;
        if (QFileInfo(path).isFile())
            return path;
    }
    return {};
}

} // namespace DeliveredData
