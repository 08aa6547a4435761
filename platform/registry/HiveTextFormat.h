#pragma once

#include "platform/registry/RegistryHive.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The text form of a registry hive file, for example:
//
//   ; Tamsel Quorvane registry hive HKEY_CURRENT_USER
//   tamsel-quorvane-hive 1
//   key "Software\Tamsel Quorvane" class "Quorvane"
//   value "PageSequence" REG_SZ "ATDT123<M>%00"
//   end
//
// Every text stands in double quotes; a byte outside printable ASCII, the
// double quote and the percent sign are written as %HH, so data bytes come
// back exactly. Names are UTF-8. A value belongs to the key line above it.
// Lines starting with ';' are comments. The "end" line tells a complete file
// from a cut-off one.
namespace HiveTextFormat {

QByteArray write(const QList<RegistryHive::KeyEntry>& keys, const QString& hiveName);
// The keys of a hive file, or nothing when the text is not a complete hive.
std::optional<QList<RegistryHive::KeyEntry>> read(const QByteArray& text);

// %HH escaping of single texts, exposed for tests.
QByteArray escape(const QByteArray& bytes);
std::optional<QByteArray> unescape(const QByteArray& text);

} // namespace HiveTextFormat
