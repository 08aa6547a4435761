#include "scheduler/TodayFilesWatcher.h"

#include "platform/Clock.h"
#include "platform/QtTimer.h"
#include "schedule/DayFileSet.h"
#include "scheduler/ScheduleTimer.h"

#include <QDir>
#include <QFile>
#include <QFileSystemWatcher>

#include <algorithm>
#include <cmath>

TodayFilesWatcher::TodayFilesWatcher(QString programFolder, const Clock& clock,
                                     ScheduleTimer& schedule, std::function<bool()> sending,
                                     std::function<bool()> unseen, Timer* settleTimer,
                                     QObject* parent)
    : QObject(parent), m_programFolder(std::move(programFolder)), m_clock(clock),
      m_schedule(schedule), m_sending(std::move(sending)), m_unseen(std::move(unseen)),
      m_ownTimer(settleTimer ? nullptr : std::make_unique<QtTimer>()),
      m_settle(settleTimer ? *settleTimer : *m_ownTimer) {
    m_settle.setEnabled(false);
    m_settle.setInterval(SettleMilliseconds);
    m_settle.setTimerHandler([this] { settled(); });
}

TodayFilesWatcher::~TodayFilesWatcher() {
    m_settle.setEnabled(false);
    m_settle.setTimerHandler({});
}

void TodayFilesWatcher::watch() {
    m_last = snapshot();
    m_reloadWanted = false;
    m_changedSince.reset();
    if (!m_watcher) {
        m_watcher = new QFileSystemWatcher(this);
        // A file made, removed or renamed into place (a rewrite through
        // Temp.pdt) changes the folder; an append changes only the file.
        connect(m_watcher, &QFileSystemWatcher::directoryChanged, this,
                &TodayFilesWatcher::folderChanged);
        connect(m_watcher, &QFileSystemWatcher::fileChanged, this,
                &TodayFilesWatcher::folderChanged);
    }
    watchTodaysFiles();
}

QStringList TodayFilesWatcher::watchedPaths() const {
    if (!m_watcher)
        return {};
    return m_watcher->directories() + m_watcher->files();
}

void TodayFilesWatcher::folderChanged() {
    // A burst of changes (a rewrite, several items added by a script) is
    // looked at once, when it has settled, but not later than the maximum
    // after its first change.
    const double at = moment();
    if (!m_burstBegan)
        m_burstBegan = at;
    if (!m_changedSince)
        m_changedSince = m_clock.timeOfDaySeconds();
    const double waited = std::round((at - *m_burstBegan) * 1000);
    // A clock set back counts as the burst's beginning.
    const double left = MaxSettleMilliseconds - std::max(waited, 0.0);
    m_settle.setEnabled(false);
    m_settle.setInterval(static_cast<int>(std::clamp(left, 0.0, double(SettleMilliseconds))));
    m_settle.setEnabled(true);
}

void TodayFilesWatcher::settled() {
    m_burstBegan.reset(); // a later change begins a new burst
    watchTodaysFiles();
    const Snapshot now = snapshot();
    if (now.date != m_last.date) {
        // A new day: the roll-over reads the new day's files itself.
        m_reloadWanted = false;
    } else if (now != m_last) {
        m_reloadWanted = true;
    }
    m_last = now;

    if (m_reloadWanted && !m_unseen()) {
        // The user sees the list: it stays as it is until a date change or Minimise.
        m_reloadWanted = false;
    }
    if (!m_reloadWanted) {
        // The files read as the list was read (or the list is not followed now).
        m_changedSince.reset();
        m_settle.setEnabled(false);
        return;
    }
    if (!mayReloadNow()) {
        // A look again after a whole settling interval (the last one may have been cut short).
        m_settle.setInterval(SettleMilliseconds);
        m_settle.setEnabled(true);
        return;
    }
    const std::optional<int> changedSince = m_changedSince;
    m_reloadWanted = false;
    m_settle.setEnabled(false);
    m_schedule.followChangedDayFiles(changedSince);
    Q_EMIT followed();
}

bool TodayFilesWatcher::mayReloadNow() const {
    return !m_sending() && m_schedule.holdsToday() && !m_schedule.pendingDue();
}

double TodayFilesWatcher::moment() const {
    return double(m_clock.today().toJulianDay()) * 86400 + m_clock.secondsWithFractions();
}

TodayFilesWatcher::Snapshot TodayFilesWatcher::snapshot() const {
    Snapshot taken;
    taken.date = m_clock.today();
    const DayFileSet names = DayFileSet::forDate(taken.date);
    const QDir folder(m_programFolder);
    for (const QString* name : {&names.OnceFileName, &names.WeeklyFileName, &names.MonthlyFileName,
                                &names.YearlyFileName}) {
        QFile file(folder.filePath(*name));
        if (file.open(QIODevice::ReadOnly))
            taken.contents.append(file.readAll());
        else
            taken.contents.append(std::nullopt);
    }
    return taken;
}

// The folder, and today's files that exist: an append shows only on the file
// itself. A file replaced by a rename is another file for the system, so
// the list is made anew each time.
void TodayFilesWatcher::watchTodaysFiles() {
    if (!m_watcher)
        return;
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    if (m_watcher->directories().isEmpty() && QDir(m_programFolder).exists())
        m_watcher->addPath(m_programFolder);
    const DayFileSet names = DayFileSet::forDate(m_clock.today());
    const QDir folder(m_programFolder);
    QStringList existing;
    for (const QString* name : {&names.OnceFileName, &names.WeeklyFileName, &names.MonthlyFileName,
                                &names.YearlyFileName}) {
        const QString path = folder.filePath(*name);
        if (QFile::exists(path))
            existing.append(path);
    }
    if (!existing.isEmpty())
        m_watcher->addPaths(existing);
}
