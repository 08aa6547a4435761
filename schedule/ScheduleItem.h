#pragma once

#include <QString>

// One scheduled message: its time text ("hh:mm") and its message text.
struct ScheduleItem {
    QString time;
    QString message;

    bool operator==(const ScheduleItem&) const = default;
};
