#pragma once

#include <QString>

namespace FileReplace {

// Puts the file at `source` in the place of `target` in one atomic step:
// the source is flushed to disk, renamed over the target and the folder
// flushed, so a crash or power cut leaves either the old or the new target,
// never neither. Both must be in the same folder. False when nothing changed.
bool replaceDurably(const QString& source, const QString& target);

} // namespace FileReplace
