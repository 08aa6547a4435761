#pragma once

#include <QDate>
#include <optional>

// Date arithmetic of the calendar control, in one place.
//
// Dates are composed from day, month and year numbers the forgiving way:
// surplus days and months carry into the following month or year (day 31 of
// February 2009 is 3 March 2009, day 0 the last day of the month before).
// Month and year steps keep the day number but limit it to the length of the
// target month. The calendar covers the years 100 to 9999; anything that
// would leave them has no result.
namespace CalendarDate {

constexpr int MinYear = 100;
constexpr int MaxYear = 9999;

// Length of a month: 29 for a leap-year February, 28 for other Februaries,
// 30 for April, June, September and November, 31 for every other value,
// including month numbers outside 1-12.
int DaysInMonth(int month, int year);

bool isLeapYear(int year);

// True when every number fits the 16-bit range (-32768 to 32767) that date
// composition accepts.
bool composable(int day, int month, int year);

// The date of (year, month, day) with surplus months and days carried over.
// No result when a number is not composable or the result lies outside the
// years 100-9999.
std::optional<QDate> compose(int year, int month, int day);

// True for a valid date in the years 100-9999.
bool inRange(const QDate& date);

// `date` moved by whole days, months or years; month and year steps limit
// the day to the target month's length. No result outside 100-9999.
std::optional<QDate> addDays(const QDate& date, int days);
std::optional<QDate> addMonths(const QDate& date, int months);
std::optional<QDate> addYears(const QDate& date, int years);

// The system's first day of the week, 1 = Sunday ... 7 = Saturday.
int systemFirstDayOfWeek();

// Weekday of `date`, 1 = Sunday ... 7 = Saturday.
int weekday(const QDate& date);

// Position 1-7 of `date` in a week beginning on `first` (1 = Sunday ...
// 7 = Saturday; 0 = the system's first day of the week).
int WeekdayPosition(const QDate& date, int first);

} // namespace CalendarDate
