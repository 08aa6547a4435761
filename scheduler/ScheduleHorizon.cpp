/*
 * Carries one moment from run to run through a small file, with a copy in memory that works even
 * without a folder. load checks the file's text and, when it is damaged, derives a substitute from
 * the file's modification time; lookedAt replaces the file through a temporary one. Both share
 * m_lookedUntil, the moment in force, and m_written, which decides whether another write is due.
 * load has to come before the first lookedAt, which would overwrite what an earlier run left.
 */
#include "scheduler/ScheduleHorizon.h"

#include "platform/FileReplace.h"
#include "platform/PlainFile.h"
#include "platform/StandardFolders.h"
#include "platform/StateFile.h"
#include "scheduler/PagedItems.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

const QString ScheduleHorizon::FileName = QStringLiteral("schedule-horizon");

ScheduleHorizon::ScheduleHorizon(QString folder, std::function<void(const QString&)> report,
                                 std::function<void(const QString&)> damaged)
    : m_folder(std::move(folder)), m_report(std::move(report)), m_damaged(std::move(damaged)) {}

QString ScheduleHorizon::filePath() const {
    if (m_folder.isEmpty())
        return {};
    return QDir(m_folder).filePath(FileName);
}

QDateTime ScheduleHorizon::load(const QDateTime& now) {
    if (m_folder.isEmpty())
        return m_lookedUntil;
    const StateFile::Lines read = StateFile::readLines(filePath(), LongestLine);
    if (read.missing)
        return m_lookedUntil; // none yet: nothing is counted as missed
    QString damage;
    QDateTime moment;
    // The order matters: constFirst needs the line count checked before it, and the comparison
    // with now needs a valid moment.
    if (!read.error.isEmpty())
        damage = read.error;
    else if (read.size == 0)
        damage = QStringLiteral("it is empty");
    else if (read.overlong > 0 || read.lines.size() != 1)
        damage = QStringLiteral("it is not the one line of a moment");
    else if (moment = QDateTime::fromString(QString::fromLatin1(read.lines.constFirst().trimmed()),
                                            Qt::ISODateWithMs);
             !moment.isValid())
        damage = QStringLiteral("it holds no moment");
    else if (now.isValid() && moment > now.addDays(PagedItems::KeepDays))
        damage = QStringLiteral("its moment %1 lies in the future")
                     .arg(moment.toUTC().toString(Qt::ISODate));
    if (damage.isEmpty()) {
        // Setting m_written too spares a rewrite while the schedule is still in the minute just
        // read.
        m_lookedUntil = m_written = moment.toLocalTime();
        return m_lookedUntil;
    }
    // The file was last written while the schedule looked: the moment of
    // that write stands in for the one it should hold, so the items due
    // since still get their records (those paged are in the record of
    // pages and are not counted twice).
    QDateTime stand = QFileInfo(filePath()).lastModified();
    // An unreadable or future file time becomes now, so the lower bound below compares a valid
    // moment. With a KeepDays of 7, a file last written 20 days ago gives now minus 7 days.
    if (now.isValid() && (!stand.isValid() || stand > now))
        stand = now;
    if (now.isValid() && stand < now.addDays(-PagedItems::KeepDays))
        stand = now.addDays(-PagedItems::KeepDays);
    m_lookedUntil = stand;
    // Moved only after its modification time was read, since the path no longer leads to the file
    // afterwards.
    const QString aside = StateFile::setAside(filePath());
    if (m_damaged)
        m_damaged(
            QStringLiteral("%1 is damaged (%2); %3. The schedule counts what fell due "
                           "after %4 as missed.")
                .arg(filePath(), damage,
                     aside.isEmpty()
                         ? QStringLiteral("it was kept as %1").arg(StateFile::asideName(filePath()))
                         : aside,
                     stand.isValid() ? stand.toString(Qt::ISODate) : QStringLiteral("now")));
    return m_lookedUntil;
}

void ScheduleHorizon::lookedAt(const QDateTime& moment, bool now) {
    m_lookedUntil = moment;
    if (m_folder.isEmpty())
        return;
    // Whole minutes are compared, not elapsed time: 10:00:59 and 10:01:00 differ, 10:01:00 and
    // 10:01:59 do not. A clock set back to another minute also writes.
    const qint64 minute = moment.toSecsSinceEpoch() / 60;
    if (!now && m_written.isValid() && m_written.toSecsSinceEpoch() / 60 == minute)
        return;
    // Noted before the outcome is known, so a failed write is tried again in another minute or
    // when now is true, not at each call.
    m_written = moment;
    QString error;
    const QString temporary = filePath() + QStringLiteral(".new");
    if (!StandardFolders::ensureFolder(m_folder)) {
        error = QStringLiteral("%1: the folder cannot be made").arg(m_folder);
    } else {
        error = PlainFile::writeAfresh(
            temporary, moment.toUTC().toString(Qt::ISODateWithMs).toLatin1() + '\n');
        if (error.isEmpty() && !FileReplace::replaceDurably(temporary, filePath()))
            error = QStringLiteral("%1: cannot be replaced").arg(filePath());
        // The earlier record stays in place; only the unfinished copy goes.
        if (!error.isEmpty())
            QFile::remove(temporary);
    }
    if (error.isEmpty() || m_reported)
        return;
    m_reported = true;
    if (m_report)
        m_report(QStringLiteral("The record of pages sent could not be kept:\r\n%1\r\nThe "
                                "schedule goes on; after a restart it may not tell what it "
                                "missed meanwhile.")
                     .arg(error));
}
