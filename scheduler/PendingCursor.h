#pragma once

#include <QString>

// The pending cursor: the day-list row due next while the schedule runs.
// PendingTime and PendingMessage are copies taken when the cursor moved onto
// the row; a later change of the row does not reach them.
struct PendingCursor {
    int PendingIndex = 0;         // 1-based row due next, 0 = none
    QString PendingTime;          // that row's time text
    QString PendingMessage;       // that row's message text; SendPage pages it
    bool RescanFromStart = false; // set by the day roll-over: take the first row whatever its time
};
