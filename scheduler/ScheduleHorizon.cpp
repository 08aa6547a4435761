#include "scheduler/ScheduleHorizon.h"

#include "platform/FileReplace.h"
#include "platform/PlainFile.h"
#include "platform/StandardFolders.h"

#include <QDir>
#include <QFile>

const QString ScheduleHorizon::FileName = QStringLiteral("schedule-horizon");

ScheduleHorizon::ScheduleHorizon(QString folder, std::function<void(const QString&)> report)
    : m_folder(std::move(folder)), m_report(std::move(report)) {}

QString ScheduleHorizon::filePath() const {
    if (m_folder.isEmpty())
        return {};
    return QDir(m_folder).filePath(FileName);
}

QDateTime ScheduleHorizon::load() {
    if (m_folder.isEmpty())
        return m_lookedUntil;
    QFile file(filePath());
    if (!file.open(QIODevice::ReadOnly))
        return m_lookedUntil; // none yet: nothing is counted as missed
    const QDateTime moment =
        QDateTime::fromString(QString::fromLatin1(file.readAll().trimmed()), Qt::ISODateWithMs);
    if (moment.isValid())
        m_lookedUntil = m_written = moment.toLocalTime();
    return m_lookedUntil;
}

void ScheduleHorizon::lookedAt(const QDateTime& moment, bool now) {
    m_lookedUntil = moment;
    if (m_folder.isEmpty())
        return;
    const qint64 minute = moment.toSecsSinceEpoch() / 60;
    if (!now && m_written.isValid() && m_written.toSecsSinceEpoch() / 60 == minute)
        return;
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
