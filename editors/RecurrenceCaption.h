#pragma once

#include "schedule/ScheduleKind.h"

#include <QString>

struct ItemEditorInputs;

// The captions that spell out an item's recurrence from the date selected on
// the main window: the New Item dialog's four options and the Edit Item
// dialog's recurrence label.
namespace RecurrenceCaption {

// "On " + the date label + " Only"; "On Every " + the weekday's file word
// ("Mondays"); "On Day " + the day of the month + " of Every Month";
// "On " + the date as "d mmm" + " Every Year". A kind beyond Monthly gives
// the yearly caption.
QString forKind(ScheduleKind kind, const ItemEditorInputs& inputs);

// A row's icon number as a kind: 0, 1 and 2 are Once, Weekly and Monthly;
// every other value counts as Yearly.
ScheduleKind kindOfIcon(int icon);

} // namespace RecurrenceCaption
