#include "PageLog.h"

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
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <algorithm>
#include <cmath>

namespace {

// The log is trimmed to this share of its limits, so it is not rewritten
// on every page once it is full.
constexpr double KeptShare = 0.75;
// Below this many bytes a log cannot hold more records than its limit
// allows (no record is this short), so the lines need no counting.
constexpr qint64 ShortestRecord = 100;

// A JSON string: quotes, backslashes and control characters escaped.
QByteArray jsonString(const QString& text) {
    QByteArray out;
    out.reserve(text.size() + 2);
    out += '"';
    for (const char c : text.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20)
                out += QByteArray("\\u00") + QByteArray::number(byte, 16).rightJustified(2, '0');
            else
                out += c;
        }
    }
    out += '"';
    return out;
}

const std::pair<PageAttempt::Origin, const char*> OriginNames[] = {
    {PageAttempt::Origin::Schedule, "schedule"},
    {PageAttempt::Origin::Test, "test"},
    {PageAttempt::Origin::Other, "other"},
};

const std::pair<PageAttempt::Outcome, const char*> OutcomeNames[] = {
    {PageAttempt::Outcome::Sent, "sent"},
    {PageAttempt::Outcome::NoAnswer, "no-answer"},
    {PageAttempt::Outcome::ModemError, "modem-error"},
    {PageAttempt::Outcome::HungUp, "hung-up"},
    {PageAttempt::Outcome::PortUnavailable, "port-unavailable"},
    {PageAttempt::Outcome::BadSequence, "bad-sequence"},
    {PageAttempt::Outcome::BadKeyMap, "bad-key-map"},
    {PageAttempt::Outcome::Busy, "busy"},
    {PageAttempt::Outcome::Interrupted, "interrupted"},
    {PageAttempt::Outcome::Missed, "missed"},
    {PageAttempt::Outcome::NoConnection, "no-connection"},
    {PageAttempt::Outcome::Rejected, "rejected"},
    {PageAttempt::Outcome::BadSetting, "bad-setting"},
};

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

QString PageLog::originName(PageAttempt::Origin origin) {
    for (const auto& [value, name] : OriginNames)
        if (value == origin)
            return QString::fromLatin1(name);
    return QStringLiteral("other");
}

QString PageLog::outcomeName(PageAttempt::Outcome outcome) {
    for (const auto& [value, name] : OutcomeNames)
        if (value == outcome)
            return QString::fromLatin1(name);
    return QString();
}

QString PageLog::outcomeText(PageAttempt::Outcome outcome) {
    switch (outcome) {
    case PageAttempt::Outcome::Sent:
        return QStringLiteral("Sent");
    case PageAttempt::Outcome::NoAnswer:
        return QStringLiteral("No answer");
    case PageAttempt::Outcome::ModemError:
        return QStringLiteral("Modem error");
    case PageAttempt::Outcome::HungUp:
        return QStringLiteral("Hung up");
    case PageAttempt::Outcome::PortUnavailable:
        return QStringLiteral("Port unavailable");
    case PageAttempt::Outcome::BadSequence:
        return QStringLiteral("Bad paging sequence");
    case PageAttempt::Outcome::BadKeyMap:
        return QStringLiteral("Incomplete key map");
    case PageAttempt::Outcome::Busy:
        return QStringLiteral("Refused, another page was being sent");
    case PageAttempt::Outcome::Interrupted:
        return QStringLiteral("Interrupted");
    case PageAttempt::Outcome::Missed:
        return QStringLiteral("Missed");
    case PageAttempt::Outcome::NoConnection:
        return QStringLiteral("No connection");
    case PageAttempt::Outcome::Rejected:
        return QStringLiteral("Rejected");
    case PageAttempt::Outcome::BadSetting:
        return QStringLiteral("Incomplete delivery setting");
    }
    return QString();
}

QString PageLog::reasonText(const PageAttempt& attempt) {
    const QString outcome = outcomeText(attempt.outcome);
    if (!attempt.failed() && !attempt.trackingNumber.isEmpty())
        return outcome + QStringLiteral(" (tracking number %1)").arg(attempt.trackingNumber);
    if (attempt.detail.isEmpty() || attempt.outcome == PageAttempt::Outcome::Busy)
        return outcome;
    return outcome + QStringLiteral(": ") + attempt.detail;
}

QByteArray PageLog::toLine(const PageAttempt& attempt) {
    const QDateTime began = attempt.began.toOffsetFromUtc(attempt.began.offsetFromUtc());
    QByteArray line = "{\"began\":" + jsonString(began.toString(Qt::ISODate));
    line += ",\"seconds\":" + QByteArray::number(double(attempt.durationMs) / 1000, 'f', 1);
    line += ",\"origin\":" + jsonString(originName(attempt.origin));
    line += ",\"time\":" + jsonString(attempt.timeText);
    if (attempt.date.isValid())
        line += ",\"date\":" + jsonString(attempt.date.toString(Qt::ISODate));
    if (attempt.lateSeconds)
        line += ",\"late\":" + QByteArray::number(*attempt.lateSeconds);
    if (attempt.attempt > 1)
        line += ",\"attempt\":" + QByteArray::number(attempt.attempt);
    line += ",\"message\":" + jsonString(attempt.message);
    line += ",\"channel\":" + jsonString(DeliveryChannels::name(attempt.channel));
    line += ",\"port\":" + jsonString(attempt.comPort);
    line += ",\"device\":" + jsonString(attempt.device);
    line += ",\"outcome\":" + jsonString(outcomeName(attempt.outcome));
    line += ",\"detail\":" + jsonString(attempt.detail);
    if (!attempt.codes.isEmpty()) {
        QByteArray codes;
        for (const QString& code : attempt.codes)
            codes += (codes.isEmpty() ? "" : ",") + jsonString(code);
        line += ",\"codes\":[" + codes + "]";
    }
    if (!attempt.trackingNumber.isEmpty())
        line += ",\"tracking\":" + jsonString(attempt.trackingNumber);
    line += "}\n";
    return line;
}

std::optional<PageAttempt> PageLog::fromLine(const QByteArray& line) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();

    PageAttempt attempt;
    attempt.began = QDateTime::fromString(object.value(u"began").toString(), Qt::ISODate);
    if (!attempt.began.isValid())
        return std::nullopt;
    attempt.began = attempt.began.toLocalTime();
    attempt.durationMs = std::llround(object.value(u"seconds").toDouble() * 1000);

    const QString origin = object.value(u"origin").toString();
    for (const auto& [value, name] : OriginNames)
        if (origin == QLatin1String(name))
            attempt.origin = value;
    const QString outcome = object.value(u"outcome").toString();
    bool knownOutcome = false;
    for (const auto& [value, name] : OutcomeNames) {
        if (outcome == QLatin1String(name)) {
            attempt.outcome = value;
            knownOutcome = true;
        }
    }
    if (!knownOutcome)
        return std::nullopt;

    attempt.timeText = object.value(u"time").toString();
    attempt.date = QDate::fromString(object.value(u"date").toString(), Qt::ISODate);
    if (object.contains(u"late"))
        attempt.lateSeconds = object.value(u"late").toInt();
    attempt.attempt = std::max(1, object.value(u"attempt").toInt(1));
    attempt.message = object.value(u"message").toString();
    // Records from before there were channels were all tone-dialed.
    attempt.channel = DeliveryChannels::fromName(object.value(u"channel").toString())
                          .value_or(DeliveryChannel::Tone);
    attempt.comPort = object.value(u"port").toString();
    attempt.device = object.value(u"device").toString();
    attempt.detail = object.value(u"detail").toString();
    for (const QJsonValue& code : object.value(u"codes").toArray())
        attempt.codes.append(code.toString());
    attempt.trackingNumber = object.value(u"tracking").toString();
    return attempt;
}

void PageLog::begin(const PageAttempt& attempt) {
    m_begun.begin(attempt);
}

void PageLog::record(const PageAttempt& attempt) {
    QString error;
    if (!append(toLine(attempt), &error) || !keepWithinLimits(&error))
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
        if (std::optional<PageAttempt> attempt = fromLine(line))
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
        if (!fromLine(lines.at(i)))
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
