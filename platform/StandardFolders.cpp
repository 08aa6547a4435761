#include "platform/StandardFolders.h"

#include "ProgramIdentity.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// An XDG variable is used only when it holds an absolute path, as the base
// directory rules require; otherwise the documented default under $HOME.
QString xdgBase(const char* variable, const QString& fallbackUnderHome) {
    const QString value = qEnvironmentVariable(variable);
    if (!value.isEmpty() && QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    return QDir::cleanPath(QDir::homePath() + QLatin1Char('/') + fallbackUnderHome);
}

} // namespace

namespace StandardFolders {

QString programFolder() {
    return xdgBase("XDG_DATA_HOME", QStringLiteral(".local/share")) + QLatin1Char('/') +
           ProgramIdentity::FolderName;
}

QString configFolder() {
    return xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config")) + QLatin1Char('/') +
           ProgramIdentity::FolderName;
}

QString stateFolder() {
    return xdgBase("XDG_STATE_HOME", QStringLiteral(".local/state")) + QLatin1Char('/') +
           ProgramIdentity::FolderName;
}

QString autostartFolder() {
    return xdgBase("XDG_CONFIG_HOME", QStringLiteral(".config")) + QStringLiteral("/autostart");
}

bool ensureFolder(const QString& path) {
    const QFileInfo folder(path);
    if (folder.isDir())
        return true;
    // Parents first, each made open to the user alone as the base directory
    // rules ask; a folder made meanwhile by another copy is as good.
    const QString parent = folder.absolutePath();
    if (parent != folder.absoluteFilePath() && !ensureFolder(parent))
        return false;
    return QDir().mkdir(folder.absoluteFilePath(),
                        QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner) ||
           QFileInfo(path).isDir();
}

bool ensurePrivateFolder(const QString& path) {
    return ensureFolder(path);
}

} // namespace StandardFolders
