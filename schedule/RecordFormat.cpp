#include "schedule/RecordFormat.h"

namespace RecordFormat {

QByteArray encode(const QString& first, const QString& second) {
    QByteArray record;
    record.reserve(first.size() + second.size() + 7);
    record += '"';
    record += first.toLatin1();
    record += "\",\"";
    record += second.toLatin1();
    record += "\"\r\n";
    return record;
}

} // namespace RecordFormat
