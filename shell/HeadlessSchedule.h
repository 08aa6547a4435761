#pragma once

#include "schedule/RowList.h"
#include "shell/ScheduleTimer.h"
#include "shell/TodayFilesWatcher.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class Clock;
class ModemDialogue;
class Timer;
struct Global;
struct PageAttempt;
struct SettingsState;

// The schedule of a program without any window or tray (--headless): today's
// items in a day list of its own, paged by the same ScheduleTimer the main
// window drives while it is hidden, as if Minimise had been pressed at start.
// The day rolls over at midnight as the tick does it; changes other programs
// make to today's day files are followed (TodayFilesWatcher, always: nobody
// looks at this list). What happens is told in lines for standard error:
// the start, each page with its outcome, a new day, a changed list.
class HeadlessSchedule : public QObject {
    Q_OBJECT

public:
    struct Services {
        const Clock& clock;
        ModemDialogue& modem; // the run's one modem dialogue
        Timer& Timer1;        // the schedule timer, 1000 ms
        QString programFolder;
        std::function<void(const QString& line)> logLine; // one line for standard error
        Timer* settleTimer = nullptr; // the folder watcher's settling timer; its own when null
    };

    HeadlessSchedule(Global& G, Services services, QObject* parent = nullptr);
    ~HeadlessSchedule() override;

    // The settings the schedule cannot page without, by their stored names
    // ("COMPort", "PageSequence"); empty when the settings are complete.
    static QStringList missingSettings(const SettingsState& settings);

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

    RowList& DayList() { return m_dayList; }
    ScheduleTimer& schedule() { return m_schedule; }
    TodayFilesWatcher& watcher() { return m_watcher; }
    // The date whose items the day list holds (the main window's Calendar1 Value).
    QDate Value() const { return m_Value; }

private:
    void setValue(const QDate& date);
    void followed();
    // "N items; next 08:30 "MESSAGE"" or "N items; nothing more to page today".
    QString listText() const;

    Global& G;
    Services m_services;
    RowList m_dayList; // today's items in time order
    QDate m_Value;     // the date of the day list
    ScheduleTimer m_schedule;
    TodayFilesWatcher m_watcher;
};
