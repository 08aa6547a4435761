/*
 * Builds the bytes of one record; the three-field form is the two-field one reopened at its end.
 */
#include "schedule/RecordFormat.h"

namespace RecordFormat {

QByteArray encode(const QString& first, const QString& second) {
    QByteArray record;
    // The 7 is the fixed part: opening quote, three bytes between the texts, closing quote, CR and
    // LF (1 + 3 + 1 + 2).
    record.reserve(first.size() + second.size() + 7);
    record += '"';
    record += first.toLatin1();
    record += "\",\"";
    record += second.toLatin1();
    record += "\"\r\n";
    return record;
}

QByteArray encode(const QString& first, const QString& second,
                  const std::optional<QString>& third) {
    if (!third)
        return encode(first, second);
    // The texts A and B give "A","B" CR LF, cut back to "A","B before C is joined on.
    QByteArray record = encode(first, second);
    record.chop(3); // the closing quote and the line end come after the third text
    record += "\",\"";
    record += third->toLatin1();
    record += "\"\r\n";
    return record;
}

QByteArray encodeItem(const QString& time, const QString& message, const QString& recipients) {
    return encode(time, message,
                  recipients.isEmpty() ? std::nullopt : std::optional<QString>(recipients));
}

} // namespace RecordFormat
