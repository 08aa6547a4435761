#include "platform/TimeOfDay.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

TEST(TimeOfDay, NormalisesEveryAcceptedForm) {
    const struct {
        const char* text;
        const char* expected;
    } cases[] = {
        {"8:30", "08:30"},    {"08:30", "08:30"},    {"23:59", "23:59"},      {"0:00", "00:00"},
        {"8:30:45", "08:30"}, {"08:30:00", "08:30"}, {"8:30 PM", "20:30"},    {"8:30 pm", "20:30"},
        {"8:30 AM", "08:30"}, {"12:00 AM", "00:00"}, {"12:15 PM", "12:15"},   {"11:59 P", "23:59"},
        {"1:05 a", "01:05"},  {" 07:45 ", "07:45"},  {"8:30:10 PM", "20:30"},
    };
    for (const auto& c : cases) {
        const auto result = TimeOfDay::normalise(QString::fromLatin1(c.text));
        ASSERT_TRUE(result.has_value()) << c.text;
        EXPECT_EQ(*result, QString::fromLatin1(c.expected)) << c.text;
    }
}

TEST(TimeOfDay, RefusesWhatIsNotATimeOfDay) {
    for (const char* text :
         {"", "8", "0830", "24:00", "23:60", "8:5", "8:30:60", "13:00 PM", "0:30 AM", "8:30 XM",
          "8:30PM ", "a8:30", "8:30:", "8::30", "123:00", "-1:00", "8:30 AM PM"}) {
        EXPECT_FALSE(TimeOfDay::parse(QString::fromLatin1(text)).has_value()) << text;
    }
}

TEST(TimeOfDay, TimeOfDayIgnoresSecondsAndFormatsBack) {
    EXPECT_EQ(TimeOfDay::secondsOfTimeText(u"8:30:59"), 8 * 3600 + 30 * 60);
    EXPECT_EQ(TimeOfDay::secondsOfTimeText(u"nonsense"), std::nullopt);
    EXPECT_EQ(TimeOfDay::formatHhMm(0), QStringLiteral("00:00"));
    EXPECT_EQ(TimeOfDay::formatHhMm(86399), QStringLiteral("23:59"));
}
