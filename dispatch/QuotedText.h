#pragma once

#include <QByteArray>
#include <QString>

// A command or an answer in double quotes, as the reasons of failures name them.
inline QString quoted(const QString& text) {
    return u'"' + text + u'"';
}
inline QString quoted(const QByteArray& text) {
    return quoted(QString::fromLatin1(text));
}
