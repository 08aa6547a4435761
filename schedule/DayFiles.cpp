#include "schedule/DayFiles.h"

#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "platform/PlainFile.h"
#include "schedule/DayFileNames.h"
#include "schedule/RecordFormat.h"
#include "schedule/RecordReader.h"

#include <QFileInfo>

namespace {

// A record that is not being removed or replaced, as the rewrite writes it
// back: through the record writer, which also tidies hand-made forms; but a
// text holding a double quote has no form the writer could give it (the
// format has no escape), so such a record keeps the bytes it was read from.
QByteArray keptRecord(const RecordReader& reader, const RecordReader::Item& record) {
    const QChar quote = QLatin1Char('"');
    if (!record.time.contains(quote) && !record.message.contains(quote) &&
        !record.recipients.value_or(QString()).contains(quote))
        return RecordFormat::encode(record.time, record.message, record.recipients);
    QByteArray bytes = reader.lastRecordBytes().toByteArray();
    // The last line of a hand-made file may lack its line end; the next record must not join it.
    if (!bytes.endsWith('\n') && !bytes.endsWith('\r'))
        bytes += "\r\n";
    return bytes;
}

} // namespace

DayFiles::DayFiles(QString folder, Replacer replacer, int lockTimeoutMilliseconds)
    : m_folder(std::move(folder)),
      m_replacer(replacer ? std::move(replacer) : Replacer(&FileReplace::replaceDurably)),
      m_lockTimeout(lockTimeoutMilliseconds >= 0 ? lockTimeoutMilliseconds
                                                 : FileLock::EditTimeoutMilliseconds) {}

QString DayFiles::path(const QString& fileName) const {
    return m_folder + QLatin1Char('/') + fileName;
}

QString DayFiles::lockPath() const {
    return path(DayFileNames::LockFileName);
}

EditOutcome DayFiles::AppendItem(const QString& fileName, const QString& time,
                                 const QString& message, const QString& recipients) const {
    // Under the lock, so a rewrite of the same file cannot read it before
    // this record and rename its copy over it afterwards.
    FileLock lock(lockPath());
    if (!lock.lock(m_lockTimeout))
        return EditOutcome::failed(lock.errorString());
    // A hand-made file may lack its last line end; the new record must not join that line.
    return EditOutcome::failed(PlainFile::append(
        path(fileName), RecordFormat::encodeItem(time, message, recipients), "\r\n"));
}

EditOutcome DayFiles::RemoveItem(const QString& fileName, const QString& time,
                                 const QString& message, Unmatched unmatched,
                                 const std::optional<QString>& recipients) const {
    return rewrite(fileName, time, message, recipients, std::nullopt, unmatched);
}

EditOutcome DayFiles::ReplaceItem(const QString& fileName, const QString& oldTime,
                                  const QString& oldMessage, const QString& newTime,
                                  const QString& newMessage,
                                  const std::optional<QString>& oldRecipients,
                                  const std::optional<QString>& newRecipients) const {
    return rewrite(fileName, oldTime, oldMessage, oldRecipients,
                   Replacement{newTime, newMessage, newRecipients}, Unmatched::Rewrite);
}

EditOutcome DayFiles::rewrite(const QString& fileName, const QString& time, const QString& message,
                              const std::optional<QString>& recipients,
                              const std::optional<Replacement>& replacement,
                              Unmatched unmatched) const {
    FileLock lock(lockPath());
    if (!lock.lock(m_lockTimeout))
        return EditOutcome::failed(lock.errorString());

    const QString dayFilePath = path(fileName);
    if (const QString refused = PlainFile::refusal(dayFilePath); !refused.isEmpty())
        return EditOutcome::failed(refused);
    const QFileInfo dayFile(dayFilePath);
    const bool existed = dayFile.exists();
    RecordReader reader(dayFilePath);
    QByteArray content;
    int matched = 0;
    while (!reader.atEnd()) {
        const auto record = reader.readItem();
        if (!record)
            break;
        if (record->time != time || record->message != message ||
            (recipients && record->recipients.value_or(QString()) != *recipients)) {
            content += keptRecord(reader, *record);
            continue;
        }
        ++matched;
        if (replacement)
            content += RecordFormat::encodeItem(
                replacement->time, replacement->message,
                replacement->recipients.value_or(record->recipients.value_or(QString())));
    }
    if (matched == 0 && unmatched == Unmatched::LeaveFile)
        return EditOutcome{};

    const QString tempPath = path(DayFileNames::TempFileName);
    if (const QString failed = PlainFile::writeAfresh(tempPath, content); !failed.isEmpty())
        return EditOutcome::failed(failed);
    // A file that exists but could not be read to its end, or is marked read-only, keeps
    // its records (the mode bits count even for a user who could write past them).
    if (existed && !reader.isOpen())
        return EditOutcome::failed(QStringLiteral("%1 could not be read").arg(dayFilePath));
    if (existed && !dayFile.permission(QFileDevice::WriteOwner))
        return EditOutcome::failed(QStringLiteral("%1 is read-only").arg(dayFilePath));
    if (!m_replacer(tempPath, dayFilePath))
        return EditOutcome::failed(
            QStringLiteral("%1 could not be replaced by %2").arg(dayFilePath, tempPath));
    return EditOutcome{{}, matched};
}
