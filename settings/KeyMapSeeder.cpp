#include "settings/KeyMapSeeder.h"

#include "platform/DeliveredData.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kKeyMapName = QStringLiteral("KeyMap.dat");

} // namespace

namespace KeyMapSeeder {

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
        // The user's own copy is open to the user alone, as the folder is.
        QSaveFile copy(target);
        return copy.open(QIODevice::WriteOnly) &&
               copy.setPermissions(QFile::ReadOwner | QFile::WriteOwner) &&
               copy.write(bytes) == bytes.size() && copy.commit();
    }
    return false;
}

bool seedKeyMap(const QString& programFolder) {
    return seedKeyMap(programFolder, DeliveredData::folders());
}

} // namespace KeyMapSeeder
