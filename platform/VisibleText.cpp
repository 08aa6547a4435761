#include "platform/VisibleText.h"

namespace {

QString escape(char16_t code) {
    if (code == u'\r')
        return QStringLiteral("\\r");
    if (code <= 0xff)
        return QStringLiteral("\\x%1").arg(unsigned(code), 2, 16, QLatin1Char('0'));
    return QStringLiteral("\\u%1").arg(unsigned(code), 4, 16, QLatin1Char('0'));
}

} // namespace

namespace VisibleText {

bool isControl(QChar c) {
    const char16_t code = c.unicode();
    return code < 0x20 || (code >= 0x7f && code <= 0x9f) || code == 0x2028 || code == 0x2029;
}

qsizetype firstControl(const QString& text) {
    for (qsizetype at = 0; at < text.size(); ++at)
        if (isControl(text.at(at)))
            return at;
    return -1;
}

QString of(const QString& text) {
    if (firstControl(text) < 0)
        return text;
    QString shown;
    shown.reserve(text.size() + 8);
    for (const QChar c : text)
        if (isControl(c))
            shown += escape(c.unicode());
        else
            shown += c;
    return shown;
}

QString ofBytes(const QByteArray& bytes) {
    QString text;
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte > 0x7e)
            text += escape(byte);
        else
            text += QLatin1Char(c);
    }
    return text;
}

} // namespace VisibleText
