/*
 * Checks the file name a date gets for each schedule kind: the full date, the weekday, the day of
 * the month, or month and day.
 */
#include "schedule/DayFileNames.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// The monthly name has no leading zero where the others do: 5 January 2026 gives Day_5 but 0105.
// The year 987 shows that the year is padded to four digits, and 29 February that a leap day is
// named like other days.
TEST(DayFileNames, NamesEachKindOfADate) {
    const struct {
        QDate date;
        const char* once;
        const char* weekly;
        const char* monthly;
        const char* yearly;
    } cases[] = {
        {QDate(2026, 1, 5), "20260105.pdt", "Mondays.pdt", "Day_5.pdt", "0105.pdt"},
        {QDate(2024, 3, 15), "20240315.pdt", "Fridays.pdt", "Day_15.pdt", "0315.pdt"},
        {QDate(2024, 2, 29), "20240229.pdt", "Thursdays.pdt", "Day_29.pdt", "0229.pdt"},
        {QDate(2024, 1, 1), "20240101.pdt", "Mondays.pdt", "Day_1.pdt", "0101.pdt"},
        {QDate(2026, 12, 13), "20261213.pdt", "Sundays.pdt", "Day_13.pdt", "1213.pdt"},
        {QDate(987, 7, 4), "09870704.pdt", "Wednesdays.pdt", "Day_4.pdt", "0704.pdt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.date.toString().toStdString());
        EXPECT_EQ(DayFileNames::forDate(c.date, ScheduleKind::Once), QLatin1String(c.once));
        EXPECT_EQ(DayFileNames::forDate(c.date, ScheduleKind::Weekly), QLatin1String(c.weekly));
        EXPECT_EQ(DayFileNames::forDate(c.date, ScheduleKind::Monthly), QLatin1String(c.monthly));
        EXPECT_EQ(DayFileNames::forDate(c.date, ScheduleKind::Yearly), QLatin1String(c.yearly));
    }
}
