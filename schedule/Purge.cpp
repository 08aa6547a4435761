/*
 * Deletes the dated day files that sort before a cutoff and sorts their names into deleted and
 * kept. purgeBefore takes the folder's lock before it calls filesBefore, so the list is both made
 * and worked off after the lock is obtained. Without the lock it returns early with only the
 * failure text set.
 */
#include "schedule/Purge.h"

#include "platform/FileLock.h"
#include "schedule/DayFileNames.h"
#include "schedule/DayFileSet.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

namespace Purge {

QStringList filesBefore(const QString& folder, const QDate& cutoff) {
    const QString cutoffName = DayFileSet::forDate(cutoff).OnceFileName;
    // The "*.pdt" filter also lets names such as Temp.pdt through; this pattern drops them. Being
    // static, it is built once and shared by later calls.
    static const QRegularExpression onceName(QStringLiteral("^[0-9]{8}\\.pdt$"));
    // Only the lower-case extension names a day file; hidden files are not listed.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.pdt")},
                                                     QDir::Files | QDir::CaseSensitive, QDir::Name);
    QStringList result;
    for (const QString& name : names) {
        // Compared character by character by character code.
        if (onceName.match(name).hasMatch() && name.compare(cutoffName, Qt::CaseSensitive) < 0)
            result.append(name);
    }
    return result;
}

Outcome purgeBefore(const QString& folder, const QDate& cutoff, const Remover& remove,
                    int lockTimeoutMilliseconds) {
    Outcome outcome;
    const QDir dir(folder);
    FileLock lock(dir.filePath(DayFileNames::LockFileName));
    // Zero is passed on as a timeout of its own; only a negative value is exchanged for
    // EditTimeoutMilliseconds.
    if (!lock.lock(lockTimeoutMilliseconds >= 0 ? lockTimeoutMilliseconds
                                                : FileLock::EditTimeoutMilliseconds)) {
        outcome.failure = lock.errorString();
        return outcome;
    }
    for (const QString& name : filesBefore(folder, cutoff)) {
        const QString path = dir.filePath(name);
        const bool removed = remove ? remove(path) : QFile::remove(path);
        (removed ? outcome.deleted : outcome.kept).append(name);
    }
    return outcome;
}

} // namespace Purge
