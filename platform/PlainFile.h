#pragma once

#include <QByteArray>
#include <QString>

// Writing the program's own files without being led elsewhere: a symbolic
// link or anything but a regular file standing at a file's name is never
// written through. A file they create is open to the user alone (mode 0600
// before the umask), as the schedule and the page log are nobody else's. Each function returns an
// empty text when it succeeded, otherwise the reason, naming the file.
namespace PlainFile {

// Empty when nothing stands at `path` or a regular file does; otherwise why
// the program will not write there ("… is a symbolic link").
QString refusal(const QString& path);

// Adds `bytes` at the end of the regular file at `path` (created when
// missing) in one write, flushed to disk. `lineEnd` is put in front when the
// file is not empty and does not end with a line end, so the bytes start a
// line of their own. A write that fails or falls short is taken back: the
// file keeps its old length, never a part of the bytes, and a file the call
// created is removed again.
QString append(const QString& path, const QByteArray& bytes, const QByteArray& lineEnd);

// Writes `bytes` to a new file at `path`: whatever stood there (a stale
// file, a link) is removed first, never written through, and the file is
// created afresh and flushed to disk. When the bytes cannot be written
// whole, the new file is removed: no empty or half file stays behind.
QString writeAfresh(const QString& path, const QByteArray& bytes);

// Writes `bytes` as the file at `path` that only its owner may read or write
// (mode 0600, whatever the process's umask): written in full to a new file
// beside it, flushed, and renamed over `path` in one step, so the file is
// never readable by others nor found half written.
QString writePrivately(const QString& path, const QByteArray& bytes);

} // namespace PlainFile
