/*
 * Checks how typed times are read and written back: normalise() must turn each accepted spelling
 * into HH:MM, parse() must give no value for the rest, and the seconds helpers must convert both
 * ways. The first two tests are tables, so a new spelling needs only a new entry.
 */
#include "platform/TimeOfDay.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// Seconds are cut off, not rounded: "8:30:45" stays 08:30. With a marker, PM adds 12 hours except
// at 12, so "8:30 PM" gives 20:30 and "12:15 PM" stays 12:15, while "12:00 AM" becomes 00:00.
TEST(TimeOfDay, NormalisesEveryAcceptedForm) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"8:30", "08:30"},
        {"08:30", "08:30"},
        {"23:59", "23:59"},
        {"0:00", "00:00"},
        {"8:30:45", "08:30"},
        {"08:30:00", "08:30"},
        {"8:30 PM", "20:30"},
        {"8:30 pm", "20:30"},
        {"8:30 AM", "08:30"},
        {"12:00 AM", "00:00"},
        {"12:15 PM", "12:15"},
        {"11:59 P", "23:59"},
        {"1:05 a", "01:05"},
        {" 07:45 ", "07:45"},
        {"8:30:10 PM", "20:30"},
        // One-digit minutes and seconds, as typed into the time box ("9.5" types "9:5").
        {"9:5", "09:05"},
        {"0:0", "00:00"},
        {"9:30:5", "09:30"},
        {"21:30", "21:30"},
        {"9:30:45", "09:30"},
        // The 12-hour marker straight after the time: the time box cannot take a blank.
        {"9:30P", "21:30"},
        {"12:05A", "00:05"},
        {"8:30PM", "20:30"},
        {"7:5 p", "19:05"},
    };
    for (const auto& c : cases) {
        const auto result = TimeOfDay::normalise(QString::fromLatin1(c.text));
        ASSERT_TRUE(result.has_value()) << c.text;
        EXPECT_EQ(*result, QString::fromLatin1(c.expected)) << c.text;
    }
}

// With a marker the hour must lie between 1 and 12, which rules out "13:00 PM" and "0:30 AM"
// although 13:00 and 0:30 alone are valid.
TEST(TimeOfDay, RefusesWhatIsNotATimeOfDay) {
    for (const char* text :
         {"",        "8",        "0830",    "24:00",      "25:00", "23:60",  "12:60",
          "8:30:60", "13:00 PM", "0:30 AM", "8:30 XM",    "a8:30", "8:30:",  "8::30",
          "123:00",  "8:123",    "-1:00",   "8:30 AM PM", "9.5",   "8:30PA", "P",
          "13:00P",  "0:30A",    ":30",     "8:"}) {
        EXPECT_FALSE(TimeOfDay::parse(QString::fromLatin1(text)).has_value()) << text;
    }
}

TEST(TimeOfDay, TimeOfDayIgnoresSecondsAndFormatsBack) {
    EXPECT_EQ(TimeOfDay::secondsOfTimeText(u"8:30:59"), 8 * 3600 + 30 * 60);
    EXPECT_EQ(TimeOfDay::secondsOfTimeText(u"nonsense"), std::nullopt);
    EXPECT_EQ(TimeOfDay::formatHhMm(0), QStringLiteral("00:00"));
    // 86399 is 23 * 3600 + 59 * 60 + 59, the last second of a day; its 59 seconds are dropped.
    EXPECT_EQ(TimeOfDay::formatHhMm(86399), QStringLiteral("23:59"));
}
