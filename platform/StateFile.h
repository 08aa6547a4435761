#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The files the program keeps for itself (the record of pages sent, the
// moment the schedule looked up to, the secrets), read without trusting
// them: a line longer than the program ever writes is passed over without
// being held in memory, and a damaged file is kept aside under one name for
// the user to look at while the program goes on from what it could read.
namespace StateFile {

struct Lines {
    bool missing = false;    // no file: nothing to read, nothing damaged
    QString error;           // the file could not be read (naming it); empty otherwise
    qint64 size = 0;         // bytes in the file
    QList<QByteArray> lines; // the lines within the bound, without their line end (LF or CR LF)
    int overlong = 0;        // lines longer than the bound, passed over unread
    bool cut = false;        // the last line has no line end
};

// Reads the regular file at `path` a part at a time; a line longer than
// `longestLine` bytes is skipped to its end, so a file of any size needs
// little memory.
Lines readLines(const QString& path, qsizetype longestLine);

// The name a damaged file is kept under: "<file>.damaged".
QString asideName(const QString& path);
// Moves the damaged file at `path` to asideName, replacing an earlier
// damaged copy, so copies never pile up start after start. Empty when done,
// otherwise the reason.
QString setAside(const QString& path);

} // namespace StateFile
