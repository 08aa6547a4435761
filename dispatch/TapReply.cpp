#include "dispatch/TapReply.h"

#include "dispatch/TapFraming.h"

namespace {

using namespace TapFraming;

// A message sequence: three digits, then a blank and the text, or nothing.
bool isResponseCode(const QByteArray& line) {
    if (line.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i)
        if (line.at(i) < '0' || line.at(i) > '9')
            return false;
    return line.size() == 3 || line.at(3) == ' ';
}

// The bytes an answer's control characters take, with the CR after them.
qsizetype through(const QByteArray& received, qsizetype end) {
    return end < received.size() && received.at(end) == CR ? end + 1 : end;
}

} // namespace

TapReply TapReply::parse(const QByteArray& received) {
    TapReply reply;
    qsizetype start = 0;
    while (start < received.size()) {
        // Line feeds some terminals add are passed over.
        if (received.at(start) == '\n' || received.at(start) == CR) {
            ++start;
            continue;
        }
        const char first = received.at(start);
        const Answer answer = first == ACK   ? Answer::Ack
                              : first == NAK ? Answer::Nak
                              : first == RS  ? Answer::Rs
                                             : Answer::Incomplete;
        if (answer != Answer::Incomplete) {
            reply.answer = answer;
            reply.length = through(received, start + 1);
            return reply;
        }
        if (first == ESC && start + 1 < received.size() && received.at(start + 1) == EOT) {
            reply.answer = Answer::Disconnect;
            reply.length = through(received, start + 2);
            return reply;
        }
        const qsizetype end = received.indexOf(CR, start);
        if (end < 0)
            break; // the line is still coming
        const QByteArray line = received.mid(start, end - start);
        if (isResponseCode(line))
            reply.codes.append(
                {QString::fromLatin1(line.left(3)), QString::fromLatin1(line.mid(4)).trimmed()});
        start = end + 1;
    }
    return TapReply{};
}

qsizetype TapReply::goAheadLength(const QByteArray& received) {
    const QByteArray goAhead = QByteArray(1, ESC) + "[p";
    const qsizetype at = received.indexOf(goAhead);
    return at < 0 ? 0 : through(received, at + goAhead.size());
}

qsizetype TapReply::idPromptLength(const QByteArray& received) {
    const qsizetype at = received.indexOf("ID=");
    return at < 0 ? 0 : at + 3;
}

QString TapReply::meaning(const QString& code) {
    static const struct {
        const char* code;
        const char* meaning;
    } Known[] = {
        {"211", "page sent"},
        {"212", "long message truncated and sent"},
        {"213", "message accepted, held for deferred delivery"},
        {"214", "message truncated to the terminal's maximum and sent"},
        {"501", "time-out waiting for input"},
        {"502", "unexpected characters before the start of the page"},
        {"503", "excessive checksum errors"},
        {"504", "excessive transmission errors"},
        {"511", "invalid pager ID"},
        {"512", "temporarily cannot deliver to the pager ID"},
    };
    for (const auto& known : Known)
        if (code == QLatin1String(known.code))
            return QString::fromLatin1(known.meaning);
    return QStringLiteral("no reason given");
}

QString TapReply::reason() const {
    const ResponseCode* chosen = nullptr;
    for (const ResponseCode& code : codes)
        if (code.code.startsWith(u'5') || !chosen || !chosen->code.startsWith(u'5'))
            chosen = &code;
    if (!chosen)
        return QString();
    return QStringLiteral("TAP %1: %2")
        .arg(chosen->code, chosen->text.isEmpty() ? meaning(chosen->code) : chosen->text);
}
