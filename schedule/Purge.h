#pragma once

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

// The purge of old data: every Once day file of a date earlier than a
// cutoff date goes; the cutoff date's own file, the Weekly, Monthly and
// Yearly files and Temp.pdt always stay. The main window's Purge and the
// command line's --purge-before delete the same files through it.
namespace Purge {

// Deletes a file; false when it could not be deleted.
using Remover = std::function<bool(const QString& path)>;

struct Outcome {
    QStringList deleted; // names of the files that went, in name order
    QStringList kept;    // names of the files that could not be deleted
    QString failure;     // why nothing was deleted (the folder's lock not obtained)

    bool complete() const { return kept.isEmpty() && failure.isEmpty(); }
};

// The names in `folder` that a purge for `cutoff` deletes: ordinary files
// named by eight digits and ".pdt" whose name sorts lower than the cutoff
// date's Once file name, in name order. Because both are dates of the same
// form, comparing the names compares the dates.
QStringList filesBefore(const QString& folder, const QDate& cutoff);

// Deletes those files under the folder's edit lock (as the day files'
// edits take it); a file that cannot be deleted is kept and the purge goes
// on with the rest. `remove` is QFile::remove when empty; a negative
// `lockTimeoutMilliseconds` waits as long as an edit does.
Outcome purgeBefore(const QString& folder, const QDate& cutoff, const Remover& remove = {},
                    int lockTimeoutMilliseconds = -1);

} // namespace Purge
