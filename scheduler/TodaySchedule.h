#pragma once

#include "scheduler/PagedItems.h"
#include "scheduler/ScheduleHorizon.h"
#include "scheduler/ScheduleTimer.h"
#include "scheduler/TodayFilesWatcher.h"

#include <QDate>
#include <QString>
#include <QTimer>
#include <functional>

class Clock;
class PageSender;
class RowList;
class SleepGuard;
class WakeAlarm;
class Timer;
struct PendingCursor;
struct SettingsState;

// Today's schedule as a front end runs it, the same for the main window and
// the headless schedule: the schedule timer paging the day list through the
// run's modem dialogue, the record of what it paged by date (read at start,
// so a restart pages nothing again), the moment it looked up to (so a start
// catches up what fell due while it was not running), the watcher of today's
// day files, and the step every change of the shown date takes (today's
// files watched, then the list read). Items found missed get a page-log
// record each (through the dialogue's recorder) and one notice.
class TodaySchedule {
public:
    struct Services {
        const Clock& clock;
        PageSender& modem; // pages through the channel the settings choose
        Timer& Timer1;     // the schedule timer, 1000 ms
        QString programFolder;
        Timer* settleTimer = nullptr; // the folder watcher's settling timer; its own when null
        // Where the record of what was paged is kept (PagedItems); in memory
        // only when empty.
        QString stateFolder = {};
        // Receives the one report of a record that cannot be kept (what was
        // paged, or the moment looked up to: both live in the state folder).
        std::function<void(const QString&)> reportRecordFailure = {};
        // Holds off sleep while a page is sent; on a wake the schedule looks
        // at once instead of at its next tick. None when null.
        SleepGuard* sleep = nullptr;
        // Wakes the computer a minute before the next page when the settings
        // ask for it; none when null.
        WakeAlarm* wakeAlarm = nullptr;
        // The targets of an item naming recipients (ScheduleTimer::Window);
        // the user's recipient book, read afresh for each item, when null.
        std::function<QList<PageTarget>(const QString& recipients)> targetsOf = {};
    };

    // The targets of an item naming `recipients` in the user's recipient
    // book as it stands now.
    static QList<PageTarget> userTargetsOf(const QString& recipients);

    // One sentence for people on items found missed at once.
    static QString missedNotice(const QList<ScheduleTimer::Missed>& missed);

    // What belongs to the front end.
    struct Front {
        // The date whose items the day list holds.
        std::function<QDate()> shownDate;
        // Shows another date (or the same afresh); the front end's date
        // change calls loadDate before this returns.
        std::function<void(const QDate&)> showDate;
        // Whether a page is being sent (the dialogue, or what a test says).
        std::function<bool()> sending;
        // Whether nobody looks at the list: only then are edits by other
        // programs followed.
        std::function<bool()> unseen;
        // Tells the user of items found missed (missedNotice's sentence).
        std::function<void(const QString&)> announce = {};
    };

    TodaySchedule(PendingCursor& cursor, RowList& dayList, Services services, Front front);
    // The timer is off and ticks into nothing once the schedule is gone.
    ~TodaySchedule();
    TodaySchedule(const TodaySchedule&) = delete;
    TodaySchedule& operator=(const TodaySchedule&) = delete;

    // Reads the day list for the date. Today's files are watched before they
    // are read, so what they hold now is what later changes by other programs
    // are measured against.
    void loadDate(const QDate& date);

    // The schedule's rules as the settings have them: the late limit,
    // retries and the wake alarm.
    void applySettings(const SettingsState& settings);
    // Sets the wake alarm a minute before the next page (today's, a retry's,
    // or the first item of the next two days), or clears it.
    void armWakeAlarm();
    static constexpr int WakeLeadSeconds = 60;

    ScheduleTimer& timer() { return m_timer; }
    const PagedItems& paged() const { return m_paged; }
    TodayFilesWatcher& watcher() { return m_watcher; }

private:
    void recordMissed(const QList<ScheduleTimer::Missed>& missed);
    void reportRecordFailure(const QString& text);
    void reportDamagedRecord(const QString& text);

    Services m_services;
    bool m_recordFailureReported = false;
    RowList& m_dayList;
    PagedItems m_paged;        // what the schedule paged, by date
    ScheduleHorizon m_horizon; // the moment the schedule looked up to
    std::function<void(const QString&)> m_announce;
    ScheduleTimer m_timer;
    TodayFilesWatcher m_watcher;
    bool m_wakeForNextPage = false;
    QTimer m_wakeRefresh; // sets the wake alarm afresh once a minute
};
