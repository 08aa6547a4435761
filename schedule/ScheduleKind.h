#pragma once

#include <array>

// How an item recurs. The value is also the day-list row's icon number.
enum class ScheduleKind : short {
    Once = 0,    // on one calendar date
    Weekly = 1,  // every week on one weekday
    Monthly = 2, // every month on one day number
    Yearly = 3,  // every year on one month and day
};

// The kinds in the order a day list is assembled.
inline constexpr std::array<ScheduleKind, 4> AllScheduleKinds = {
    ScheduleKind::Once, ScheduleKind::Weekly, ScheduleKind::Monthly, ScheduleKind::Yearly};
