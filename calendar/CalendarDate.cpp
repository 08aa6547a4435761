/*
 * Builds dates from loose numbers and moves existing ones, answering with an empty optional when
 * the years would be left. Month arithmetic works on zero-based months, and the weekday functions
 * turn Qt's Monday-first numbers into Sunday-first ones. Nothing is stored between calls; the
 * locale is read afresh whenever the system's week start is needed.
 */
#include "calendar/CalendarDate.h"

#include <QLocale>

namespace CalendarDate {

bool isLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int month, int year) {
    switch (month) {
    case 2:
        return isLeapYear(year) ? 29 : 28;
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    default:
        return 31;
    }
}

bool composable(int day, int month, int year) {
    auto fits = [](int n) { return n >= -32768 && n <= 32767; };
    return fits(day) && fits(month) && fits(year);
}

bool inRange(const QDate& date) {
    return date.isValid() && date.year() >= MinYear && date.year() <= MaxYear;
}

std::optional<QDate> compose(int year, int month, int day) {
    // The 16-bit limit also keeps the int arithmetic below from overflowing.
    if (!composable(day, month, year))
        return std::nullopt;
    // Carry surplus months into the year, then count days from the first of
    // the resulting month.
    const int monthIndex = month - 1;
    // Division truncates toward zero, so negative indexes need their own branch to round down:
    // month 0 has index -1, carries -1 year and becomes month 12.
    const int carriedYears = monthIndex >= 0 ? monthIndex / 12 : -((11 - monthIndex) / 12);
    const int y = year + carriedYears;
    const int m = monthIndex - carriedYears * 12 + 1;
    if (y < MinYear || y > MaxYear)
        return std::nullopt;
    const QDate result = QDate(y, m, 1).addDays(day - 1);
    if (!inRange(result))
        return std::nullopt;
    return result;
}

std::optional<QDate> addDays(const QDate& date, int days) {
    if (!date.isValid())
        return std::nullopt;
    const QDate result = date.addDays(days);
    return inRange(result) ? std::optional<QDate>(result) : std::nullopt;
}

std::optional<QDate> addMonths(const QDate& date, int months) {
    if (!date.isValid())
        return std::nullopt;
    // Counts months in 64 bits so that no int step can overflow. December 2009 plus 1 gives 24120,
    // which is 2010 * 12 + 0, so January 2010.
    const long long index = static_cast<long long>(date.year()) * 12 + (date.month() - 1) + months;
    const long long year = index >= 0 ? index / 12 : -((11 - index) / 12);
    if (year < MinYear || year > MaxYear)
        return std::nullopt;
    const int y = static_cast<int>(year);
    const int m = static_cast<int>(index - year * 12) + 1;
    return QDate(y, m, std::min(date.day(), DaysInMonth(m, y)));
}

std::optional<QDate> addYears(const QDate& date, int years) {
    if (!date.isValid())
        return std::nullopt;
    const long long year = static_cast<long long>(date.year()) + years;
    if (year < MinYear || year > MaxYear)
        return std::nullopt;
    const int y = static_cast<int>(year);
    // The limit matters only for 29 February: one year after 29 February 2008 is 28 February 2009.
    return QDate(y, date.month(), std::min(date.day(), DaysInMonth(date.month(), y)));
}

int systemFirstDayOfWeek() {
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday's 7 into 1 and Saturday's 6
    // into 7.
    return static_cast<int>(QLocale().firstDayOfWeek()) % 7 + 1;
}

int weekday(const QDate& date) {
    return date.dayOfWeek() % 7 + 1;
}

int WeekdayPosition(const QDate& date, int first) {
    // Any value outside 1-7, not just 0, falls back to the system's setting.
    const int start = (first >= 1 && first <= 7) ? first : systemFirstDayOfWeek();
    // Adding 7 keeps the difference from going negative: a Sunday (1) in a week starting on Monday
    // (2) gives 6 % 7 + 1 = 7.
    return (weekday(date) - start + 7) % 7 + 1;
}

} // namespace CalendarDate
