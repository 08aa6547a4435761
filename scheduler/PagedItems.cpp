#include "scheduler/PagedItems.h"

#include "platform/FileReplace.h"
#include "platform/PlainFile.h"
#include "platform/StandardFolders.h"
#include "platform/StateFile.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <cstdlib>

const QString PagedItems::FileName = QStringLiteral("paged-items.jsonl");

PagedItems::PagedItems(QString folder, std::function<void(const QString&)> report,
                       std::function<void(const QString&)> damaged)
    : m_folder(std::move(folder)), m_report(std::move(report)), m_damaged(std::move(damaged)) {}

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
    const StateFile::Lines read = StateFile::readLines(filePath(), LongestLine);
    if (read.missing)
        return;
    if (!read.error.isEmpty()) {
        reportFailure(read.error);
        return;
    }
    // Every row the file holds is kept, also those after a damaged line: a
    // row read is an item paged, and paging it again is what must not happen.
    QStringList damage;
    if (read.size == 0)
        damage.append(QStringLiteral("it is empty"));
    if (read.overlong > 0)
        damage.append(
            QStringLiteral("%1 lines longer than %2 bytes").arg(read.overlong).arg(LongestLine));
    int unreadable = 0;
    bool lastCut = false; // the last line, without its line end, is no row: a write cut off
    int retriesRefused = 0;
    for (qsizetype i = 0; i < read.lines.size(); ++i) {
        if (const std::optional<Row> row = rowOf(read.lines.at(i), &retriesRefused))
            m_rows.append(*row);
        else if (read.cut && i == read.lines.size() - 1)
            lastCut = true;
        else
            ++unreadable;
    }
    if (lastCut)
        damage.append(QStringLiteral("its last line is cut off"));
    if (unreadable > 0)
        damage.append(QStringLiteral("%1 lines are no record of a page").arg(unreadable));
    if (retriesRefused > 0)
        damage.append(QStringLiteral("%1 rows ask for a try beyond the %2 retries the settings "
                                     "allow at most (not tried again)")
                          .arg(retriesRefused)
                          .arg(MostRetries));
    forgetDaysFarFrom(today);
    if (!damage.isEmpty())
        putDamagedAside(damage.join(QStringLiteral("; ")));
}

// One line of the record as a row; nothing when the line is no row. A retry
// beyond what the settings can ask for is dropped (the row stays: the item
// was paged) and counted in `refused`.
std::optional<PagedItems::Row> PagedItems::rowOf(const QByteArray& line, int* refused) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QDate date =
        QDate::fromString(object.value(QStringLiteral("date")).toString(), Qt::ISODate);
    const QJsonValue time = object.value(QStringLiteral("time"));
    const QJsonValue message = object.value(QStringLiteral("message"));
    if (!date.isValid() || !time.isString() || !message.isString())
        return std::nullopt;
    Row row{date, time.toString(), message.toString()};
    // The mark of a page under way: the run that wrote it ended during the page.
    row.interrupted = object.value(QStringLiteral("sending")).toBool();
    row.recipient = object.value(QStringLiteral("recipient")).toString();
    row.group = object.value(QStringLiteral("group")).toString();
    const QJsonValue retry = object.value(QStringLiteral("retry"));
    const QJsonValue retryAt = object.value(QStringLiteral("retryAt"));
    if (retry.isUndefined() && retryAt.isUndefined())
        return row;
    const QDateTime at = QDateTime::fromString(retryAt.toString(), Qt::ISODateWithMs);
    const double tryNumber = retry.toDouble(-1);
    if (at.isValid() && tryNumber >= 2 && tryNumber <= MostRetries + 1 &&
        tryNumber == double(int(tryNumber))) {
        row.retry = int(tryNumber);
        row.retryAt = at.toLocalTime();
    } else if (refused) {
        ++*refused;
    }
    return row;
}

// The damaged record is kept aside for the user under one name, told once,
// and the rows read from it are written afresh, so the next start finds a
// sound record and says nothing more.
void PagedItems::putDamagedAside(const QString& damage) {
    const QString aside = StateFile::setAside(filePath());
    const QString kept =
        aside.isEmpty() ? QStringLiteral("it was kept as %1").arg(StateFile::asideName(filePath()))
                        : aside;
    if (m_damaged)
        m_damaged(QStringLiteral("%1 is damaged (%2); %3. The schedule goes on from the %4 "
                                 "pages it could read.")
                      .arg(filePath(), damage, kept)
                      .arg(m_rows.size()));
    if (aside.isEmpty())
        keep();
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
    // No rows, no file: an empty file is then always a damaged one.
    if (m_rows.isEmpty()) {
        if (QFile::exists(filePath()) && !QFile::remove(filePath()))
            return QStringLiteral("%1: cannot be removed").arg(filePath());
        return {};
    }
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
        // The default recipient's rows stay as they always were.
        if (!row.recipient.isEmpty())
            object.insert(QStringLiteral("recipient"), row.recipient);
        if (!row.group.isEmpty())
            object.insert(QStringLiteral("group"), row.group);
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
