#pragma once

#include "schedule/DayFileSet.h"
#include "settings/Recipients.h"

#include <QDate>
#include <QString>
#include <QStringList>

class DayFiles;
class MessageBoxes;
class RowList;

// What the New Item and Edit Item dialogs read of the main window when they
// load, and what they change on OK. The main window fills it at the moment it
// opens a dialog; a test fills it with a list and a temporary folder.
struct ItemEditorInputs {
    RowList& DayList;             // the main window's list: rows and selection
    const DayFiles& Store;        // AppendItem / ReplaceItem on the program's folder
    MessageBoxes& Boxes;          // refusals and warnings
    QString DateLabel;            // the caption of the main window's date label
    QDate CalendarValue;          // the calendar's Value
    int CalendarDay = 0;          // the calendar's Day (1 to 31)
    DayFileSet FileNames;         // the four day files of the selected date
    QStringList WeekdayFileNames; // "Sundays" .. "Saturdays", index weekday - 1
    // The user's recipients and groups: the dialogs offer a "To" choice only
    // when it holds any, so a user without recipients sees the dialogs as
    // they always were.
    RecipientBook Recipients = {};
};
