#pragma once

#include "dispatch/PageAttempt.h"

#include <QList>
#include <QString>
#include <memory>

class FileLock;

// The pages being sent right now, each marked in a folder before anything
// reaches the modem and unmarked once its record is kept. A copy of the
// program killed during a page (SIGKILL, a crash, the power) leaves its mark
// behind; the next copy to look finds it and records the page as
// interrupted, so no page ends without a record.
//
// Each copy marks in a file of its own ("<process id>.jsonl", the record as
// it stood when the page began) and holds a lock beside it ("<process
// id>.lock") while the page runs; both go when the page's record is kept.
// The system drops the lock when its holder ends, however it ends: a mark
// whose lock can be taken belongs to a copy that is gone; one whose lock is
// held is a page still running elsewhere.
class BegunPages {
public:
    explicit BegunPages(QString folder);
    ~BegunPages();
    BegunPages(const BegunPages&) = delete;
    BegunPages& operator=(const BegunPages&) = delete;

    // Marks the page as begun (written through to the disk). A mark that
    // cannot be written changes nothing of the page; false then.
    bool begin(const PageAttempt& attempt);
    // The page's record is kept: its mark goes.
    void finish();

    // The pages of copies that ended during them, oldest first, each as its
    // record with the outcome Interrupted; their marks are removed.
    QList<PageAttempt> takeInterrupted();

    QString folder() const { return m_folder; }

private:
    QString m_folder;
    QString m_markPath;
    std::unique_ptr<FileLock> m_held;
};
