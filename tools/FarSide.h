#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// What the simulated far side of a call (a paging terminal, a mobile
// network) may do on the line: answer the near side, write a line into the
// transcript, hand over a page that went through, and note a check of what
// it received that failed.
struct FarSideLine {
    std::function<void(const QByteArray& bytes)> reply;
    std::function<void(const QString& line)> note;
    std::function<void(const QString& page)> deliver;
    std::function<void(const QString& problem)> problem;
};

// Bytes as a line of text: a carriage return as \r, any other character
// outside printable ASCII as \xNN.
inline QString visibleBytes(const QByteArray& bytes) {
    QString text;
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\r')
            text += QStringLiteral("\\r");
        else if (byte < 0x20 || byte > 0x7e)
            text += QStringLiteral("\\x%1").arg(byte, 2, 16, QLatin1Char('0'));
        else
            text += QLatin1Char(c);
    }
    return text;
}
