#pragma once

#include "schedule/RowList.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/TodaySchedule.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <functional>

class Clock;
class PageSender;
class SleepGuard;
class WakeAlarm;
class Timer;
struct PageAttempt;
struct SettingsState;

// The schedule of a program without any window or tray (--headless): today's
// items in a day list of its own, paged by the same schedule the main window
// runs while it is hidden, as if Minimise had been pressed at start. The day
// rolls over at midnight as the tick does it; changes other programs make to
// today's day files are followed (always: nobody looks at this list). What
// happens is told in lines for standard error: the start, each page with its
// outcome, each item whose time passed unpaged (missed), a new day (or an
// earlier date, the clock set back over
// midnight), a changed list, and a record of what was paged that cannot be
// kept.
class HeadlessSchedule : public QObject {
    Q_OBJECT

public:
    struct Services {
        const Clock& clock;
        PageSender& modem;    // pages through the channel the settings choose
        Timer& scheduleTimer; // ticks once a second while the schedule runs
        QString programFolder;
        std::function<void(const QString& line)> logLine; // one line for standard error
        Timer* settleTimer = nullptr; // the folder watcher's settling timer; its own when null
        // Where the record of what was paged is kept; in memory only when empty.
        QString stateFolder = {};
        // Holds off sleep while a page is sent and tells of a wake; none when null.
        SleepGuard* sleep = nullptr;
        // Wakes the computer for the next page when the settings ask; none when null.
        WakeAlarm* wakeAlarm = nullptr;
    };

    explicit HeadlessSchedule(Services services, QObject* parent = nullptr);

    // As Minimise does: today's list, the cursor on the first item later
    // than now, the timer on; from now on today's day files are followed.
    void start();
    // The program is asked to end: the timer stops, and a page being sent
    // is cut short so that its port is closed as soon as it returns.
    void stop();

    // The line a page leaves on standard error: when it began, the item's
    // time and message, the port, and the outcome with its reason.
    static QString pageLine(const PageAttempt& attempt);
    // A page was recorded (connected to the page log).
    void pageRecorded(const PageAttempt& attempt);

    const RowList& dayList() const { return m_dayList; }
    const PendingCursor& pending() const { return m_pending; }
    ScheduleTimer& timer() { return m_today.timer(); }
    void applySettings(const SettingsState& settings) { m_today.applySettings(settings); }
    // The date whose items the day list holds.
    QDate shownDate() const { return m_shownDate; }

private:
    void showDate(const QDate& date);
    void followed();
    // "N items; next 08:30 "MESSAGE"" or "N items; nothing more to page today".
    QString listText() const;

    Services m_services;
    PendingCursor m_pending; // the day-list row due next
    RowList m_dayList;       // today's items in time order
    QDate m_shownDate;       // the date of the day list
    TodaySchedule m_today;
};
