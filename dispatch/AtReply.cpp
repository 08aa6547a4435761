#include "dispatch/AtReply.h"

namespace {

struct Known {
    const char* text;
    AtReply::Result result;
    bool prefix; // the line only starts with the text (a code or a speed follows)
};

const Known Results[] = {
    {"OK", AtReply::Result::Ok, false},
    {"ERROR", AtReply::Result::Error, false},
    {"+CMS ERROR:", AtReply::Result::CmsError, true},
    {"+CME ERROR:", AtReply::Result::CmeError, true},
    {"CONNECT", AtReply::Result::Connect, true},
    {"NO CARRIER", AtReply::Result::NoCarrier, false},
    {"BUSY", AtReply::Result::Busy, false},
    {"NO DIALTONE", AtReply::Result::NoDialtone, false},
    {"NO DIAL TONE", AtReply::Result::NoDialtone, false},
    {"NO ANSWER", AtReply::Result::NoAnswer, false},
};

AtReply::Result resultOf(const QByteArray& line) {
    for (const Known& known : Results) {
        if (known.prefix ? line.startsWith(known.text) : line == known.text)
            return known.result;
    }
    return AtReply::Result::Incomplete;
}

} // namespace

AtReply AtReply::parse(const QByteArray& received) {
    AtReply reply;
    qsizetype start = 0;
    for (qsizetype i = 0; i < received.size(); ++i) {
        const char c = received.at(i);
        if (c != '\r' && c != '\n')
            continue;
        const QByteArray line = received.mid(start, i - start).trimmed();
        qsizetype end = i + 1;
        if (c == '\r' && end < received.size() && received.at(end) == '\n')
            ++end; // CR LF ends one line
        start = end;
        i = end - 1;
        if (line.isEmpty())
            continue;
        const Result result = resultOf(line);
        if (result == Result::Incomplete) {
            reply.information.append(QString::fromLatin1(line));
            continue;
        }
        reply.result = result;
        reply.resultLine = QString::fromLatin1(line);
        reply.length = end;
        return reply;
    }
    reply.information.clear();
    return reply;
}
