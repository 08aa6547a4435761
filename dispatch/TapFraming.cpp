#include "dispatch/TapFraming.h"

namespace TapFraming {

QByteArray checksum(const QByteArray& stxThroughEnd) {
    unsigned sum = 0;
    for (const char c : stxThroughEnd)
        sum += static_cast<unsigned char>(c) & 0x7fu;
    QByteArray text(3, '0');
    text[0] = static_cast<char>(0x30 + ((sum >> 8) & 0xfu));
    text[1] = static_cast<char>(0x30 + ((sum >> 4) & 0xfu));
    text[2] = static_cast<char>(0x30 + (sum & 0xfu));
    return text;
}

QList<QByteArray> blocks(const QString& pagerId, const QString& message) {
    const QByteArray fields = pagerId.toLatin1() + CR + message.toLatin1() + CR;
    QList<QByteArray> result;
    for (qsizetype at = 0; at < fields.size(); at += MaxFieldsPerBlock) {
        const QByteArray share = fields.mid(at, MaxFieldsPerBlock);
        const bool last = at + MaxFieldsPerBlock >= fields.size();
        const char end = last ? ETX : share.endsWith(CR) ? ETB : US;
        QByteArray block = QByteArray(1, STX) + share + end;
        block += checksum(block) + CR;
        result.append(block);
    }
    return result;
}

QByteArray login(const QString& password) {
    return QByteArray(1, ESC) + "PG1" + password.left(MaxPasswordLength).toLatin1() + CR;
}

QByteArray logoff() {
    return QByteArray(1, EOT) + CR;
}

} // namespace TapFraming
