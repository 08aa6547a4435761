#pragma once

#include <QString>
#include <optional>

// Converts between time texts and times of day.
//
// Accepted forms, with blanks around them ignored: hours, ":", minutes and
// optionally ":" and seconds, each of one or two digits ("9:5", "h:mm",
// "hh:mm", "h:mm:ss"), optionally followed by "AM"/"PM" or "A"/"P" in any
// case, with or without a blank before it (12-hour clock: hours 1 to 12,
// 12 AM is midnight). The marker may follow the time directly because the
// time box's typing filter lets "A" and "P" through but not the blank.
// Without a marker hours run 0 to 23; minutes and seconds run 0 to 59.
// A bare number is not a time.
namespace TimeOfDay {

struct Parsed {
    int hours = 0;   // 0 to 23
    int minutes = 0; // 0 to 59
    int seconds = 0; // 0 to 59
};

std::optional<Parsed> parse(QStringView text);

// The time of day of a time text in seconds since midnight, taken as hours
// and minutes only (seconds count as 0), or nothing when it is not a time.
std::optional<int> secondsOfTimeText(QStringView text);

// "hh:mm" of a valid time text, or nothing.
std::optional<QString> normalise(QStringView text);

// "hh:mm" of a time of day given in seconds since midnight.
QString formatHhMm(int secondsSinceMidnight);

} // namespace TimeOfDay
