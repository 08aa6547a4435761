#include "platform/StateFile.h"

#include "platform/FileReplace.h"

#include <QFile>
#include <QFileInfo>

namespace StateFile {

Lines readLines(const QString& path, qsizetype longestLine) {
    Lines result;
    QFile file(path);
    if (!file.exists()) {
        result.missing = true;
        return result;
    }
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        result.error = QStringLiteral("%1: %2").arg(path, file.error() == QFileDevice::NoError
                                                              ? QStringLiteral("not a regular file")
                                                              : file.errorString());
        return result;
    }
    result.size = file.size();
    // Room for a line of the bound and its line end (readLine keeps one byte for a NUL).
    QByteArray buffer(longestLine + 2, Qt::Uninitialized);
    bool skipping = false; // inside a line past the bound
    while (!file.atEnd()) {
        const qint64 got = file.readLine(buffer.data(), buffer.size());
        if (got < 0) {
            result.error = QStringLiteral("%1: %2").arg(path, file.errorString());
            return result;
        }
        const bool ended = got > 0 && buffer.at(got - 1) == '\n';
        if (skipping) {
            skipping = !ended;
            continue;
        }
        if (!ended && got == buffer.size() - 1) {
            ++result.overlong; // the rest of it is read past, never kept
            skipping = true;
            continue;
        }
        QByteArray line(buffer.constData(), got - (ended ? 1 : 0));
        result.cut = !ended;
        if (line.endsWith('\r'))
            line.chop(1);
        result.lines.append(line);
    }
    return result;
}

QString asideName(const QString& path) {
    return path + QStringLiteral(".damaged");
}

QString setAside(const QString& path) {
    const QString aside = asideName(path);
    if (!FileReplace::replaceDurably(path, aside))
        return QStringLiteral("%1 could not be moved to %2").arg(path, aside);
    return {};
}

} // namespace StateFile
