#include "dispatch/SnppReplyLine.h"

#include <QList>
#include <cctype>

namespace {

bool continues(const QByteArray& line) {
    return line.size() >= 4 && std::isdigit(static_cast<unsigned char>(line[0])) &&
           std::isdigit(static_cast<unsigned char>(line[1])) &&
           std::isdigit(static_cast<unsigned char>(line[2])) && line[3] == '-';
}

} // namespace

qsizetype SnppReplyLine::length(const QByteArray& received) {
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = received.indexOf('\n', start);
        if (end < 0)
            return 0;
        if (!continues(received.mid(start, end - start)))
            return end + 1;
        start = end + 1;
    }
}

SnppReplyLine SnppReplyLine::parse(const QByteArray& reply) {
    QList<QByteArray> lines = reply.split('\n');
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    QByteArray last = lines.isEmpty() ? QByteArray() : lines.constLast();
    if (last.endsWith('\r'))
        last.chop(1);
    SnppReplyLine result;
    result.line = QString::fromUtf8(last);
    bool isNumber = false;
    const int code = last.left(3).toInt(&isNumber);
    const bool separated = last.size() == 3 || last[3] == ' ';
    if (isNumber && separated && std::isdigit(static_cast<unsigned char>(last[0])))
        result.code = code;
    return result;
}
