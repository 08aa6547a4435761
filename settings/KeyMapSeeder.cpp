#include "KeyMapSeeder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kKeyMapName = QStringLiteral("KeyMap.dat");

} // namespace

namespace KeyMapSeeder {

QStringList deliveredDataFolders() {
    QStringList folders;
    if (QCoreApplication::instance()) {
        folders.append(QDir::cleanPath(QCoreApplication::applicationDirPath() +
                                       QStringLiteral("/../share/tamsel-quorvane")));
    }
    folders.append(QStringLiteral(TQ_DATA_INSTALL_DIR));
    folders.append(QStringLiteral(TQ_SOURCE_RESOURCES_DIR));
    return folders;
}

bool seedKeyMap(const QString& programFolder, const QStringList& dataFolders) {
    const QString target = programFolder + QLatin1Char('/') + kKeyMapName;
    if (QFileInfo::exists(target))
        return true;

    for (const QString& folder : dataFolders) {
        QFile source(folder + QLatin1Char('/') + kKeyMapName);
        if (!QFileInfo(source.fileName()).isFile() || !source.open(QIODevice::ReadOnly))
            continue;
        const QByteArray bytes = source.readAll();
        if (source.error() != QFileDevice::NoError)
            continue;
        // Written whole or not at all, so a half copy never passes for a key map.
        QSaveFile copy(target);
        return copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() &&
               copy.commit();
    }
    return false;
}

bool seedKeyMap(const QString& programFolder) {
    return seedKeyMap(programFolder, deliveredDataFolders());
}

} // namespace KeyMapSeeder
