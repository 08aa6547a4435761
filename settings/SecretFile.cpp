#include "settings/SecretFile.h"

#include "platform/PlainFile.h"
#include "platform/StandardFolders.h"
#include "platform/StateFile.h"

#include <QFile>
#include <QFileInfo>
#include <QList>
#include <algorithm>

namespace {

using Entries = QList<std::pair<QString, QString>>;

// Far longer than a password, a PIN or a security code with its name.
constexpr qsizetype LongestSecretLine = 4096;

struct ReadSecrets {
    Entries entries;
    QString damage; // what is wrong with the file's lines; empty when nothing
};

// Lines "name=value", ended by LF or CR LF (a file edited elsewhere).
ReadSecrets readSecrets(const QString& path) {
    ReadSecrets read;
    const StateFile::Lines file = StateFile::readLines(path, LongestSecretLine);
    if (file.missing)
        return read;
    if (!file.error.isEmpty()) {
        read.damage = file.error;
        return read;
    }
    int bad = file.overlong;
    for (const QByteArray& line : file.lines) {
        if (line.isEmpty())
            continue;
        const qsizetype equals = line.indexOf('=');
        const bool control = std::any_of(line.begin(), line.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        const QString name = QString::fromUtf8(line.left(std::max<qsizetype>(equals, 0)));
        const QString value = QString::fromUtf8(line.mid(equals + 1));
        // Not UTF-8 when the bytes do not come back as they were.
        if (equals <= 0 || control || (name + u'=' + value).toUtf8() != line) {
            ++bad;
            continue;
        }
        read.entries.append({name, value});
    }
    if (bad > 0)
        read.damage =
            QStringLiteral("%1 is damaged: %2 of its lines are no name=value").arg(path).arg(bad);
    return read;
}

} // namespace

const QString SecretFile::FileName = QStringLiteral("secrets");

QString SecretFile::value(const QString& name) const {
    for (const auto& [key, value] : readSecrets(m_path).entries)
        if (key == name)
            return value;
    return QString();
}

QString SecretFile::setValue(const QString& name, const QString& value) {
    const ReadSecrets read = readSecrets(m_path);
    Entries entries = read.entries;
    entries.removeIf([&](const auto& entry) { return entry.first == name; });
    if (!value.isEmpty())
        entries.append({name, value});
    if (entries.isEmpty() && !QFileInfo::exists(m_path))
        return QString();
    const QString folder = QFileInfo(m_path).absolutePath();
    if (!StandardFolders::ensurePrivateFolder(folder))
        return QStringLiteral("%1: the folder cannot be created").arg(folder);
    // A damaged file is kept aside for the user (its mode stays with it)
    // before the lines that could be read are written afresh.
    if (!read.damage.isEmpty() && QFileInfo::exists(m_path))
        if (const QString failed = StateFile::setAside(m_path); !failed.isEmpty())
            return failed;
    QByteArray content;
    for (const auto& [key, text] : entries)
        content += key.toUtf8() + '=' + text.toUtf8() + '\n';
    return PlainFile::writePrivately(m_path, content);
}

QString SecretFile::problem() const {
    const QFileInfo info(m_path);
    if (!info.exists())
        return QString();
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    if (info.permissions() & others)
        return QStringLiteral("%1 may be read by other users; make it the user's alone "
                              "(chmod 600 %1)")
            .arg(m_path);
    return readSecrets(m_path).damage;
}
