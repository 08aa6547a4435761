#pragma once

#include <QByteArray>
#include <QString>

// A reply of an SNPP server: a line "nnn text" ended by CR LF (a bare LF
// taken too), where nnn is the three-digit code. A reply of several lines
// has "nnn-" on every line but the last, which alone counts.
struct SnppReplyLine {
    int code = 0; // 0 when the line does not start with a three-digit code
    QString line; // the reply's last line without its line end, as it came

    bool valid() const { return code >= 100 && code <= 999; }

    // Bytes up to and with the line end of the first whole reply in what
    // came in; 0 while it is not complete.
    static qsizetype length(const QByteArray& received);
    // The reply in the first `length` bytes.
    static SnppReplyLine parse(const QByteArray& reply);
};
