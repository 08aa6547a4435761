#pragma once

// Readable GoogleTest output for Qt values. Every test file includes it
// first, so failures print texts and bytes rather than raw objects.
#include <QByteArray>
#include <QString>
#include <ostream>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QByteArray& bytes, std::ostream* os) {
    *os << "bytes \"" << bytes.toHex(' ').toStdString() << '"';
}
QT_END_NAMESPACE
