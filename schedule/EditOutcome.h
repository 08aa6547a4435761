#pragma once

#include <QString>

// What an edit of the day files did: done, or a failure that names the
// file and the reason. Taken from the write's own result, never from
// reading the file back (another copy may have changed it since).
struct EditOutcome {
    QString failure; // empty when the edit reached the disk
    int matched = 0; // records removed or replaced by a rewrite

    bool done() const { return failure.isEmpty(); }
    static EditOutcome failed(QString reason) { return EditOutcome{std::move(reason), 0}; }
};
