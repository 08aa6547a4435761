#pragma once

#include "schedule/EditOutcome.h"

#include <QString>
#include <functional>
#include <optional>

// Edits the day files of the program's folder. Each operation takes a file
// name relative to the folder and never throws; it says whether the edit
// reached the disk, and a step that fails leaves what was there before.
//
// Several copies of the program may edit the folder at once (the desktop
// program, the command line, --headless): every edit holds the folder's
// lock (DayFiles.lock) while it reads and writes, and reads the file afresh
// under it, so no edit is lost to another and only the holder uses
// Temp.pdt. An edit that cannot get the lock within a few seconds fails.
//
// Rewrites copy the file record by record into Temp.pdt through the record
// writer, except that a hand-made record whose text holds a double quote is
// copied byte for byte (the writer cannot write it without changing it);
// they flush Temp.pdt to disk and rename it over the day file in one atomic
// step, so a crash or a failed step never loses the day file. A day file
// that is read-only or cannot be read is left as it is; Temp.pdt then keeps
// the new content until the next rewrite empties it.
//
// The files are the program's own: a day file that is a symbolic link (or
// anything but a regular file) is refused, never written through, and a
// link at Temp.pdt is removed, not followed.
class DayFiles {
public:
    // Puts a finished Temp.pdt in the place of the day file.
    using Replacer = std::function<bool(const QString& source, const QString& target)>;

    // What a remove does with a file in which no record matches.
    enum class Unmatched {
        Rewrite,  // rewrites it all the same (a missing file becomes an empty one)
        LeaveFile // leaves it untouched
    };

    explicit DayFiles(QString folder, Replacer replacer = {}, int lockTimeoutMilliseconds = -1);

    // Adds one record at the end of the file, creating the file when missing;
    // with a third field only when `recipients` names someone.
    EditOutcome AppendItem(const QString& fileName, const QString& time, const QString& message,
                           const QString& recipients = {}) const;
    // Removes every record whose time and message both equal the given ones
    // (exactly), and whose recipients equal `recipients` when given (a record
    // without a third field has none); records of any recipients when not.
    EditOutcome RemoveItem(const QString& fileName, const QString& time, const QString& message,
                           Unmatched unmatched = Unmatched::Rewrite,
                           const std::optional<QString>& recipients = std::nullopt) const;
    // Replaces every such record by one record of the new texts, in its
    // place; it keeps its own recipients unless `newRecipients` is given.
    EditOutcome ReplaceItem(const QString& fileName, const QString& oldTime,
                            const QString& oldMessage, const QString& newTime,
                            const QString& newMessage,
                            const std::optional<QString>& oldRecipients = std::nullopt,
                            const std::optional<QString>& newRecipients = std::nullopt) const;

    QString path(const QString& fileName) const;
    // The folder's lock file.
    QString lockPath() const;
    int lockTimeoutMilliseconds() const { return m_lockTimeout; }

private:
    struct Replacement {
        QString time;
        QString message;
        std::optional<QString> recipients; // nothing: each record keeps its own
    };
    // Copies the file without the matching records, or with `replacement` in their place.
    EditOutcome rewrite(const QString& fileName, const QString& time, const QString& message,
                        const std::optional<QString>& recipients,
                        const std::optional<Replacement>& replacement, Unmatched unmatched) const;

    QString m_folder;    // the program's folder
    Replacer m_replacer; // the atomic rename, replaceable to test interruptions
    int m_lockTimeout;   // how long an edit waits for another copy's edit
};
