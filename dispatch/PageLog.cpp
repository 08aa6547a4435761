#include "dispatch/PageLog.h"

#include "dispatch/PageRecordJson.h"

#include "ProgramIdentity.h"
#include "platform/FileLock.h"
#include "platform/FileReplace.h"
#include "platform/MessageBoxes.h"
#include "platform/PlainFile.h"
#include "platform/StandardFolders.h"
#include "platform/TerminalOutput.h"
#include "settings/SettingsState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {

// The log is trimmed to this share of its limits, so it is not rewritten
// on every page once it is full.
constexpr double KeptShare = 0.75;
// Below this many bytes a log cannot hold more records than its limit
// allows (no record is this short), so the lines need no counting.
constexpr qint64 ShortestRecord = 100;

// The whole lines of a log's bytes: a last line without its line feed was
// cut off while it was written and is left out.
QList<QByteArray> wholeLines(const QByteArray& bytes) {
    QList<QByteArray> lines = bytes.split('\n');
    lines.removeLast(); // empty after a final line feed, else the cut-off tail
    return lines;
}

} // namespace

const QString PageLog::FileName = QStringLiteral("page-log.jsonl");

PageLog::PageLog(QString folder, const SettingsState& settings, MessageBoxes& boxes,
                 std::function<void(const QString&)> errorLine, Limits limits)
    : m_folder(std::move(folder)), m_settings(settings), m_boxes(boxes),
      m_errorLine(std::move(errorLine)), m_limits(limits),
      m_begun(m_folder + QStringLiteral("/pages-begun")) {
    if (!m_errorLine)
        m_errorLine = &TerminalOutput::standardError;
}

PageLog::PageLog(QString folder, const SettingsState& settings, MessageBoxes& boxes,
                 std::function<void(const QString&)> errorLine)
    : PageLog(std::move(folder), settings, boxes, std::move(errorLine), Limits{}) {}

QString PageLog::lockPath() const {
    return filePath() + QStringLiteral(".lock");
}

QString PageLog::filePath() const {
    return m_folder + u'/' + FileName;
}

void PageLog::begin(const PageAttempt& attempt) {
    m_begun.begin(attempt);
}

void PageLog::record(const PageAttempt& attempt) {
    QString error;
    if (!append(PageRecordJson::toLine(attempt), &error) || !keepWithinLimits(&error))
        reportFailure(error);
    // Kept (or reported): the page no longer needs its mark.
    m_begun.finish();
    Q_EMIT recorded(attempt);
}

QList<PageAttempt> PageLog::recordInterrupted() {
    const QList<PageAttempt> interrupted = m_begun.takeInterrupted();
    for (const PageAttempt& attempt : interrupted)
        record(attempt);
    return interrupted;
}

QList<PageAttempt> PageLog::records() const {
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QList<PageAttempt> result;
    for (const QByteArray& line : wholeLines(file.readAll())) {
        if (std::optional<PageAttempt> attempt = PageRecordJson::fromLine(line))
            result.append(*attempt);
    }
    return result;
}

bool PageLog::append(const QByteArray& line, QString* error) {
    if (!StandardFolders::ensureFolder(m_folder)) {
        *error = QStringLiteral("%1: the folder cannot be created").arg(m_folder);
        return false;
    }
    // Appends of several copies share the lock (each record is one write,
    // so they never mix); only a trim, which rewrites the log, waits for them.
    FileLock lock(lockPath());
    if (!lock.lock(FileLock::EditTimeoutMilliseconds, FileLock::Mode::Shared)) {
        *error = lock.errorString();
        return false;
    }
    // A log whose last line was cut off (a crash while writing) gets a line
    // feed first, so the new record starts a line of its own and stays whole.
    *error = PlainFile::append(filePath(), line, "\n");
    return error->isEmpty();
}

bool PageLog::keepWithinLimits(QString* error) {
    qint64 size = QFileInfo(filePath()).size();
    if (size <= m_limits.maxBytes && size <= qint64(m_limits.maxRecords) * ShortestRecord)
        return true;
    // The trim holds the lock alone: no copy appends a record that the
    // rename would throw away, and only the holder writes the scratch file.
    FileLock lock(lockPath());
    if (!lock.lock(FileLock::EditTimeoutMilliseconds)) {
        *error = lock.errorString();
        return false;
    }
    size = QFileInfo(filePath()).size(); // another copy may have trimmed it meanwhile
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(filePath(), file.errorString());
        return false;
    }
    const QList<QByteArray> lines = wholeLines(file.readAll());
    file.close();
    if (size <= m_limits.maxBytes && lines.size() <= m_limits.maxRecords)
        return true;

    // The newest records that fit into the kept share of both limits.
    const qint64 keptBytes = qint64(double(m_limits.maxBytes) * KeptShare);
    const qsizetype keptRecords = qsizetype(double(m_limits.maxRecords) * KeptShare);
    QList<QByteArray> kept;
    qint64 bytes = 0;
    for (qsizetype i = lines.size() - 1; i >= 0 && kept.size() < keptRecords; --i) {
        if (!PageRecordJson::fromLine(lines.at(i)))
            continue; // a line cut off by a crash goes with the rewrite
        if (bytes + lines.at(i).size() + 1 > keptBytes)
            break;
        bytes += lines.at(i).size() + 1;
        kept.prepend(lines.at(i));
    }

    const QString temporary = filePath() + QStringLiteral(".new");
    QByteArray content;
    content.reserve(bytes);
    for (const QByteArray& line : kept)
        content += line + '\n';
    const bool written = PlainFile::writeAfresh(temporary, content).isEmpty();
    if (!written || !FileReplace::replaceDurably(temporary, filePath())) {
        QFile::remove(temporary);
        *error = QStringLiteral("%1: the log could not be shortened").arg(filePath());
        return false;
    }
    return true;
}

void PageLog::reportFailure(const QString& error) {
    if (m_reported)
        return;
    m_reported = true;
    const QString text =
        QStringLiteral("The page log could not be written:\r\n%1\r\nPages are sent as before.")
            .arg(error);
    if (!m_settings.messagesShown()) {
        m_errorLine(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        return;
    }
    // Shown from the event loop once the page's caller has gone on, so the
    // box holds up no page.
    QTimer::singleShot(0, this, [this, text] {
        m_boxes.show(text, MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok,
                     ProgramIdentity::Title);
    });
}
