#include "scheduler/PagedItems.h"

#include "platform/FileReplace.h"
#include "platform/PlainFile.h"
#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cstdlib>

const QString PagedItems::FileName = QStringLiteral("paged-items.jsonl");

PagedItems::PagedItems(QString folder, std::function<void(const QString&)> report)
    : m_folder(std::move(folder)), m_report(std::move(report)) {}

QString PagedItems::filePath() const {
    if (m_folder.isEmpty())
        return {};
    return QDir(m_folder).filePath(FileName);
}

void PagedItems::load(const QDate& today) {
    m_rows.clear();
    m_begun = -1;
    if (m_folder.isEmpty())
        return;
    QFile file(filePath());
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        reportFailure(QStringLiteral("%1: %2").arg(filePath(), file.errorString()));
        return;
    }
    // Lines that are not a row (a hand-made change) are passed over.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject object = QJsonDocument::fromJson(line).object();
        const QDate date =
            QDate::fromString(object.value(QStringLiteral("date")).toString(), Qt::ISODate);
        const QJsonValue time = object.value(QStringLiteral("time"));
        const QJsonValue message = object.value(QStringLiteral("message"));
        if (!date.isValid() || !time.isString() || !message.isString())
            continue;
        Row row{date, time.toString(), message.toString()};
        row.retryAt = QDateTime::fromString(object.value(QStringLiteral("retryAt")).toString(),
                                            Qt::ISODateWithMs);
        if (row.retryAt.isValid())
            row.retry = std::max(0, object.value(QStringLiteral("retry")).toInt());
        row.retryAt = row.retry > 0 ? row.retryAt.toLocalTime() : QDateTime();
        // The mark of a page under way: the run that wrote it ended during the page.
        row.interrupted = object.value(QStringLiteral("sending")).toBool();
        m_rows.append(row);
    }
    forgetDaysFarFrom(today);
}

QList<PagedItems::Row> PagedItems::pagedOn(const QDate& date) const {
    QList<Row> rows;
    for (const Row& row : m_rows)
        if (row.date == date)
            rows.append(row);
    return rows;
}

void PagedItems::add(const Row& row) {
    m_rows.append(row);
    forgetDaysFarFrom(row.date);
    keep();
}

void PagedItems::begin(const Row& row) {
    m_rows.append(row);
    m_begun = m_rows.size() - 1;
    forgetDaysFarFrom(row.date);
    keep();
}

void PagedItems::end(const std::optional<Row>& row) {
    if (m_begun < 0)
        return;
    if (row)
        m_rows[m_begun] = *row;
    else
        m_rows.removeAt(m_begun);
    m_begun = -1;
    keep();
}

std::optional<PagedItems::Row> PagedItems::retryDue(const QDateTime& now) const {
    std::optional<Row> next = nextRetry();
    return next && next->retryAt <= now ? next : std::nullopt;
}

std::optional<PagedItems::Row> PagedItems::nextRetry() const {
    std::optional<Row> next;
    for (const Row& row : m_rows)
        if (row.retry > 0 && (!next || row.retryAt < next->retryAt))
            next = row;
    return next;
}

void PagedItems::setRetry(const Row& row, int retry, const QDateTime& at) {
    const qsizetype index = indexOf(row);
    if (index < 0)
        return;
    m_rows[index].retry = retry;
    m_rows[index].retryAt = retry > 0 ? at : QDateTime();
    keep();
}

bool PagedItems::holdRetriesTo(int retries) {
    bool held = false;
    for (Row& row : m_rows) {
        // Try 1 is the page itself; `retries` further tries end with try retries + 1.
        if (row.retry > 0 && (retries <= 0 || row.retry > retries + 1)) {
            row.retry = 0;
            row.retryAt = QDateTime();
            held = true;
        }
    }
    if (held)
        keep();
    return held;
}

void PagedItems::settleInterrupted(const Row& row, bool forget) {
    const qsizetype index = indexOf(row);
    if (index < 0 || !row.interrupted)
        return;
    if (forget)
        m_rows.removeAt(index);
    else
        m_rows[index].interrupted = false;
    if (m_begun > index)
        --m_begun;
    keep();
}

// Equal rows are interchangeable; nextRetry gives the first of them too.
qsizetype PagedItems::indexOf(const Row& row) const {
    for (qsizetype index = 0; index < m_rows.size(); ++index)
        if (index != m_begun && m_rows.at(index) == row)
            return index;
    return -1;
}

void PagedItems::keep() {
    if (m_folder.isEmpty())
        return;
    const QString error = write();
    if (!error.isEmpty())
        reportFailure(error);
}

void PagedItems::forgetDaysFarFrom(const QDate& date) {
    for (qsizetype index = m_rows.size() - 1; index >= 0; --index) {
        if (std::abs(m_rows.at(index).date.daysTo(date)) <= KeepDays)
            continue;
        m_rows.removeAt(index);
        if (m_begun == index)
            m_begun = -1;
        else if (m_begun > index)
            --m_begun;
    }
}

// The whole record to a scratch file beside it, renamed into place in one
// step: a crash leaves the old record or the new one.
QString PagedItems::write() const {
    if (!StandardFolders::ensureFolder(m_folder))
        return QStringLiteral("%1: the folder cannot be made").arg(m_folder);
    QByteArray content;
    for (qsizetype index = 0; index < m_rows.size(); ++index) {
        const Row& row = m_rows.at(index);
        QJsonObject object{{QStringLiteral("date"), row.date.toString(Qt::ISODate)},
                           {QStringLiteral("time"), row.time},
                           {QStringLiteral("message"), row.message}};
        if (row.retry > 0) {
            object.insert(QStringLiteral("retry"), row.retry);
            object.insert(QStringLiteral("retryAt"),
                          row.retryAt.toUTC().toString(Qt::ISODateWithMs));
        }
        if (row.interrupted || index == m_begun)
            object.insert(QStringLiteral("sending"), true);
        content += QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    }
    const QString temporary = filePath() + QStringLiteral(".new");
    const QString refused = PlainFile::writeAfresh(temporary, content);
    if (!refused.isEmpty()) {
        QFile::remove(temporary);
        return refused;
    }
    if (!FileReplace::replaceDurably(temporary, filePath())) {
        QFile::remove(temporary);
        return QStringLiteral("%1: cannot be replaced").arg(filePath());
    }
    return {};
}

void PagedItems::reportFailure(const QString& error) {
    if (m_reported)
        return;
    m_reported = true;
    if (m_report)
        m_report(QStringLiteral("The record of pages sent could not be kept:\r\n%1\r\nThe schedule "
                                "goes on; after a restart it may page again what was paged today.")
                     .arg(error));
}
