/*
 * Holds pager text to one small character set, for single keys and for whole strings. Both ways in
 * raise a character with upper first and test it with contains afterwards, so a lower-case letter
 * passes as its capital. A refused key becomes 0, while one refused character gives up the whole
 * string.
 */
#include "schedule/MessageAlphabet.h"

namespace {

constexpr int Backspace = 8;

QChar upper(QChar c) {
    // Only the ASCII letters are raised: the alphabet holds no other letters,
    // and a locale's case rules must not turn a refused character into one.
    return c >= QLatin1Char('a') && c <= QLatin1Char('z') ? QChar(c.unicode() - 'a' + 'A') : c;
}

} // namespace

namespace MessageAlphabet {

bool contains(QChar c) {
    const char16_t u = c.unicode();
    return (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == ' ' || u == '$' || u == '%' ||
           u == '&' || u == '-' || u == '.' || u == '?';
}

int filterKey(int keyAscii) {
    if (keyAscii == Backspace)
        return keyAscii;
    // Checked before the cast to 16 bits, which would wrap a larger code into the alphabet:
    // 0x10041 would become 0x41, an "A".
    if (keyAscii <= 0 || keyAscii > 0xFFFF)
        return 0;
    const QChar c = upper(QChar(static_cast<char16_t>(keyAscii)));
    return contains(c) ? c.unicode() : 0;
}

void KeyPress(int& keyAscii) {
    keyAscii = filterKey(keyAscii);
}

std::optional<QString> normalise(const QString& text, int* firstRefused) {
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = upper(text.at(i));
        if (!contains(c)) {
            // Written only on a refusal: "ab#c" sets it to 2, and accepted text leaves the
            // caller's value as it was.
            if (firstRefused)
                *firstRefused = int(i);
            return std::nullopt;
        }
        result.append(c);
    }
    return result;
}

QString withoutOuterBlanks(const QString& text) {
    qsizetype first = 0;
    qsizetype end = text.size();
    while (first < end && text.at(first) == u' ')
        ++first;
    while (end > first && text.at(end - 1) == u' ')
        --end;
    return text.mid(first, end - first);
}

} // namespace MessageAlphabet
