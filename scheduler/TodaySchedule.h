#pragma once

#include "scheduler/PagedItems.h"
#include "scheduler/ScheduleTimer.h"
#include "scheduler/TodayFilesWatcher.h"

#include <QDate>
#include <QString>
#include <functional>

class Clock;
class PageSender;
class RowList;
class Timer;
struct PendingCursor;

// Today's schedule as a front end runs it, the same for the main window and
// the headless schedule: the schedule timer paging the day list through the
// run's modem dialogue, the record of what it paged by date (read at start,
// so a restart pages nothing again), the watcher of today's day files, and
// the step every change of the shown date takes (today's files watched, then
// the list read).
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
        // Receives the one report of a record that cannot be kept.
        std::function<void(const QString&)> reportRecordFailure = {};
    };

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

    ScheduleTimer& timer() { return m_timer; }
    const PagedItems& paged() const { return m_paged; }
    TodayFilesWatcher& watcher() { return m_watcher; }

private:
    Services m_services;
    RowList& m_dayList;
    PagedItems m_paged; // what the schedule paged, by date
    ScheduleTimer m_timer;
    TodayFilesWatcher m_watcher;
};
