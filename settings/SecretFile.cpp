#include "SecretFile.h"

#include "platform/PlainFile.h"
#include "platform/StandardFolders.h"

#include <QFile>
#include <QFileInfo>
#include <QList>

namespace {

using Entries = QList<std::pair<QString, QString>>;

Entries readEntries(const QString& path) {
    QFile file(path);
    Entries entries;
    if (!file.open(QIODevice::ReadOnly))
        return entries;
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        if (equals > 0)
            entries.append(
                {QString::fromUtf8(line.left(equals)), QString::fromUtf8(line.mid(equals + 1))});
    }
    return entries;
}

} // namespace

const QString SecretFile::FileName = QStringLiteral("secrets");

QString SecretFile::value(const QString& name) const {
    for (const auto& [key, value] : readEntries(m_path))
        if (key == name)
            return value;
    return QString();
}

QString SecretFile::setValue(const QString& name, const QString& value) {
    Entries entries = readEntries(m_path);
    entries.removeIf([&](const auto& entry) { return entry.first == name; });
    if (!value.isEmpty())
        entries.append({name, value});
    if (entries.isEmpty() && !QFileInfo::exists(m_path))
        return QString();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!StandardFolders::ensurePrivateFolder(folder))
        return QStringLiteral("%1: the folder cannot be created").arg(folder);
    QByteArray content;
    for (const auto& [key, text] : entries)
        content += key.toUtf8() + '=' + text.toUtf8() + '\n';
    return PlainFile::writePrivately(m_path, content);
}
