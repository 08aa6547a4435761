#pragma once

#include <QDateTime>
#include <QString>
#include <functional>

// The moment up to which the schedule has looked at the day files, kept in
// the state folder ("schedule-horizon", one line: the moment in UTC, ISO
// 8601), so that a start can tell which items fell due while no schedule
// ran. Written in one atomic step; a moment that cannot be kept is reported
// once per run and lives on in memory. Without a folder it lives in memory.
class ScheduleHorizon {
public:
    // `damaged` receives the one notice of a damaged file found at load.
    explicit ScheduleHorizon(QString folder = {}, std::function<void(const QString&)> report = {},
                             std::function<void(const QString&)> damaged = {});

    static const QString FileName;               // "schedule-horizon"
    static constexpr qsizetype LongestLine = 64; // longer than any moment written
    QString filePath() const;

    // The moment kept by an earlier run (or this one); invalid when none.
    // A damaged file (empty, not one moment, a moment more than
    // PagedItems::KeepDays days after `now`) is moved aside to
    // "<file>.damaged" and told; the moment it was last written stands in,
    // no earlier than KeepDays days before `now`.
    QDateTime load(const QDateTime& now = {});
    QDateTime lookedUntil() const { return m_lookedUntil; }
    // The schedule has looked up to `moment`. Written when it lies in
    // another minute than the moment last written (or `now` is true), so a
    // running schedule writes about once a minute.
    void lookedAt(const QDateTime& moment, bool now = false);

private:
    QString m_folder;
    std::function<void(const QString&)> m_report;
    std::function<void(const QString&)> m_damaged;
    QDateTime m_lookedUntil;
    QDateTime m_written;     // the moment last written
    bool m_reported = false; // the one report of this run was given
};
