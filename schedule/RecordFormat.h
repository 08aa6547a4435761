#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The record of day files and of KeyMap.dat: a double quote, the first
// text, the three bytes '","', the second text, a double quote, CR LF.
// Texts are single-byte (Latin-1); nothing inside them is escaped.
namespace RecordFormat {

QByteArray encode(const QString& first, const QString& second);
// A day-file record with a third text after one more '","' when there is
// one (the names of the item's recipients); an empty third is written too.
QByteArray encode(const QString& first, const QString& second, const std::optional<QString>& third);
// An item's record: the third text only when it names someone, so an item
// for the default recipient keeps the two-field record.
QByteArray encodeItem(const QString& time, const QString& message, const QString& recipients);

} // namespace RecordFormat
