#pragma once

#include "schedule/DayFileSet.h"
#include "scheduler/PendingCursor.h"
#include "settings/SettingsState.h"

#include <QString>
#include <QStringList>

// The state the whole program shares for the run, created once by the start
// routine and passed by reference to the main window and whoever needs a
// part of it. Lower layers take the parts they need as parameters.
struct Global {
    QStringList WeekdayFileNames; // "Sundays" .. "Saturdays", index weekday - 1 (1 = Sunday)
    QString HelpFile;             // the help document every help call of the main window opens
    PendingCursor Pending;        // the day-list row due next
    DayFileSet FileNames;         // the four day files of the date selected on the calendar
    QString CurrentFileName;      // the day file Delete rewrites, the entry Purge looks at
    SettingsState Settings;       // ComPort, PagingSequence, NoMessages, ExePath, KeyMap...
};
