#include "platform/DeliveredData.h"

#include "ProgramIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DeliveredData {

QStringList folders() {
    QStringList result;
    if (QCoreApplication::instance()) {
        result.append(QDir::cleanPath(QCoreApplication::applicationDirPath() +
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
