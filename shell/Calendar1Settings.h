#pragma once

#include "platform/host/PropertyBag.h"

// The settings stored with the main window's calendar, Calendar1, as its form
// hands them to the calendar when the window is created: 1 January 1985,
// "MS Sans Serif" 8.25 points for the day numbers and the same in bold for
// the day names, one-letter day names and no month buttons. The window sets
// the calendar to today right after loading them.
namespace Calendar1Settings {

PropertyBag stored();

} // namespace Calendar1Settings
