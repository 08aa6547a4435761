#pragma once

#include <QByteArray>
#include <QString>

// The record of day files and of KeyMap.dat: a double quote, the first
// text, the three bytes '","', the second text, a double quote, CR LF.
// Texts are single-byte (Latin-1); nothing inside them is escaped.
namespace RecordFormat {

QByteArray encode(const QString& first, const QString& second);

} // namespace RecordFormat
