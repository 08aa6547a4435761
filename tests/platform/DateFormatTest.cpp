/*
 * Checks date patterns and names against fixed dates, and that an invalid date or month gives an
 * empty string.
 */
#include "platform/DateFormat.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(DateFormat, FormatsEveryPatternTheProgramUses) {
    const QDate date(2026, 1, 5); // a Monday
    // The length of a run picks the form: for January, mm gives 01, mmm Jan and mmmm January.
    const struct {
        const char* pattern;
        const char* expected;
    } cases[] = {
        {"dddd, dd mmm yyyy", "Monday, 05 Jan 2026"},
        {"dd mmm yyyy", "05 Jan 2026"},
        {"d mmm", "5 Jan"},
        {"yyyymmdd", "20260105"},
        {"mmdd", "0105"},
        {"ddd", "Mon"},
        {"dddd", "Monday"},
        {"mmmm", "January"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateFormat::format(date, QString::fromLatin1(c.pattern)),
                  QString::fromLatin1(c.expected))
            << c.pattern;
}

TEST(DateFormat, PadsSmallYearsAndRejectsInvalidDates) {
    EXPECT_EQ(DateFormat::format(QDate(987, 3, 1), u"yyyymmdd"), QStringLiteral("09870301"));
    EXPECT_EQ(DateFormat::format(QDate(), u"yyyymmdd"), QString());
    // Weekdays count from Monday as 1, as in QDate::dayOfWeek, so Sunday is 7.
    EXPECT_EQ(DateFormat::weekdayName(7), QStringLiteral("Sunday"));
    EXPECT_EQ(DateFormat::monthName(13), QString());
}
