#include "DayFiles.h"

#include "DayFileNames.h"
#include "RecordFormat.h"
#include "RecordReader.h"
#include "platform/FileReplace.h"

#include <QFile>
#include <QFileInfo>

namespace {

// A record that is not being removed or replaced, as the rewrite writes it
// back: through the record writer, which also tidies hand-made forms; but a
// text holding a double quote has no form the writer could give it (the
// format has no escape), so such a record keeps the bytes it was read from.
QByteArray keptRecord(const RecordReader& reader, const RecordReader::Record& record) {
    const QChar quote = QLatin1Char('"');
    if (!record.first.contains(quote) && !record.second.contains(quote))
        return RecordFormat::encode(record.first, record.second);
    QByteArray bytes = reader.lastRecordBytes().toByteArray();
    // The last line of a hand-made file may lack its line end; the next record must not join it.
    if (!bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    return bytes;
}

} // namespace

DayFiles::DayFiles(QString folder, Replacer replacer)
    : m_folder(std::move(folder)),
      m_replacer(replacer ? std::move(replacer) : Replacer(&FileReplace::replaceDurably)) {}

QString DayFiles::path(const QString& fileName) const {
    return m_folder + QLatin1Char('/') + fileName;
}

void DayFiles::AppendItem(const QString& fileName, const QString& time,
                          const QString& message) const {
    QFile file(path(fileName));
    if (!file.open(QIODevice::ReadWrite | QIODevice::Append))
        return;
    QByteArray bytes;
    // A hand-made file may lack its last line end; the new record must not join that line.
    if (file.size() > 0) {
        char last = 0;
        if (file.seek(file.size() - 1) && file.getChar(&last) && last != '\n' && last != '\r')
            bytes += "\r\n";
    }
    bytes += RecordFormat::encode(time, message);
    file.write(bytes);
}

void DayFiles::RemoveItem(const QString& fileName, const QString& time,
                          const QString& message) const {
    rewrite(fileName, time, message, std::nullopt);
}

void DayFiles::ReplaceItem(const QString& fileName, const QString& oldTime,
                           const QString& oldMessage, const QString& newTime,
                           const QString& newMessage) const {
    rewrite(fileName, oldTime, oldMessage, Replacement{newTime, newMessage});
}

void DayFiles::rewrite(const QString& fileName, const QString& time, const QString& message,
                       const std::optional<Replacement>& replacement) const {
    const QString dayFilePath = path(fileName);
    const QFileInfo dayFile(dayFilePath);
    const bool existed = dayFile.exists();
    RecordReader reader(dayFilePath);
    QByteArray content;
    while (!reader.atEnd()) {
        const auto record = reader.read();
        if (!record)
            break;
        if (record->first != time || record->second != message)
            content += keptRecord(reader, *record);
        else if (replacement)
            content += RecordFormat::encode(replacement->time, replacement->message);
    }
    // A file that exists but could not be read to its end, or is marked read-only, keeps
    // its records (the mode bits count even for a user who could write past them).
    const bool mayReplace =
        !existed || (reader.isOpen() && dayFile.permission(QFileDevice::WriteOwner));

    const QString tempPath = path(DayFileNames::TempFileName);
    {
        QFile temp(tempPath);
        if (!temp.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return;
        if (temp.write(content) != content.size() || !temp.flush())
            return;
    }
    if (mayReplace)
        m_replacer(tempPath, dayFilePath);
}
