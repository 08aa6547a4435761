#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class QFileSystemWatcher;
class ScheduleTimer;
class Timer;

// Brings changes other programs make to today's day files (the command line,
// a script, a second copy) into the schedule while it runs unseen. The
// program's folder and today's four day files are watched; once a burst of
// changes has settled (SettleMilliseconds without a further one, or at the
// latest MaxSettleMilliseconds after its first change, so a script that
// never stops editing cannot hold the reload back) and one of today's files
// reads differently than before, today's list is read afresh and the pending
// cursor placed by what was already looked at and paged
// (ScheduleTimer::followChangedDayFiles): a row whose minute came after the
// first change was noticed is paged however late the reload comes; one whose
// minute had passed by then is not; nothing is paged twice.
//
// While the window is visible nothing changes under the user's hands; the
// next date change or Minimise reads the files anyway. The reload also waits
// while a page is being sent, while the pending row is due (it, and the rows
// of the same minute behind it, are paged first) and between midnight and
// the tick that rolls over (which reads the new day's files): the watcher
// looks again once per settling interval until it can reload.
//
// A half-written file is never taken for a whole one: a rewrite goes
// through Temp.pdt and is renamed into place in one step, an append is one
// write whose cut-off record the record reader leaves out, and the rest of
// such an append is a change of its own that brings another look.
//
// Other files of the folder (Temp.pdt of a rewrite, other dates' files,
// KeyMap.dat) only cause a look at today's files, which finds them unchanged.
class TodayFilesWatcher : public QObject {
    Q_OBJECT

public:
    // sending: whether a page is being sent (the run's modem dialogue's
    // isSending). unseen: whether the schedule runs with nobody looking at
    // the list (the window hidden; always for a program without a window).
    // settleTimer: the settling timer, a precise QTimer of the watcher's own
    // when null.
    TodayFilesWatcher(QString programFolder, const Clock& clock, ScheduleTimer& schedule,
                      std::function<bool()> sending, std::function<bool()> unseen,
                      Timer* settleTimer = nullptr, QObject* parent = nullptr);
    ~TodayFilesWatcher() override;
    TodayFilesWatcher(const TodayFilesWatcher&) = delete;
    TodayFilesWatcher& operator=(const TodayFilesWatcher&) = delete;

    // Takes today's files as they are now and watches the folder and them.
    // Called whenever the schedule's list is read for today (the load,
    // Minimise, the roll-over, a reload of the watcher's own): a change
    // waiting to be followed is then taken up by that reading.
    void watch();
    // The paths the file system is asked to report: the folder and those of
    // today's day files that exist.
    QStringList watchedPaths() const;

    // The file system reported a change: the settling interval starts afresh,
    // cut short so that it ends no later than MaxSettleMilliseconds after the
    // first change of the burst.
    void folderChanged();
    // The settling timer's tick: today's files compared, the list reloaded
    // when they changed and the schedule allows it.
    void settled();

    static constexpr int SettleMilliseconds = 500;
    static constexpr int MaxSettleMilliseconds = 1000;

Q_SIGNALS:
    // Today's list was read afresh and the cursor placed.
    void followed();

private:
    // Today's four day files as they read now (nothing for a missing file).
    struct Snapshot {
        QDate date;
        QList<std::optional<QByteArray>> contents;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() const;
    void watchTodaysFiles();
    bool mayReloadNow() const;
    // The clock's time in seconds, days counted, so a burst may span midnight.
    double moment() const;

    QString m_programFolder;
    const Clock& m_clock;
    ScheduleTimer& m_schedule;
    std::function<bool()> m_sending;
    std::function<bool()> m_unseen;
    std::unique_ptr<Timer> m_ownTimer; // the settling timer when none was given
    Timer& m_settle;
    QFileSystemWatcher* m_watcher = nullptr; // from watch() on
    Snapshot m_last;                         // today's files as last looked at
    bool m_reloadWanted = false;             // a change waits for the schedule to allow the reload
    std::optional<double> m_burstBegan;      // moment() of the first change of the burst
    // Time of day (seconds) of the first change noticed since today's files
    // were last read or found as read: the files may differ from the list from then on.
    std::optional<int> m_changedSince;
};
