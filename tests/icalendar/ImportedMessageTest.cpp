/*
 * Runs each event summary through the import's message rule twice, without and with replacing of
 * characters, and expects either the finished message or a refusal.
 */
#include "icalendar/ImportedMessage.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(ImportedMessage, SummariesFollowTheNewItemDialogsRulesOrAreReplacedOnRequest) {
    struct Case {
        const char* summary;
        const char* kept;     // without replacing; empty when refused
        const char* replaced; // with replacing; empty when refused
    };
    // Replacing goes character by character: in "Meet, then @home" the comma and the at sign each
    // become a space beside one already there, hence the double spaces. The accented letters
    // become their plain ones instead of spaces.
    const Case cases[] = {
        {"  call home  ", "CALL HOME", "CALL HOME"},
        {"$5 & 10% - ok? .", "$5 & 10% - OK? .", "$5 & 10% - OK? ."},
        {"Caf\xc3\xa9 \xc3\x85sa", "", "CAFE ASA"},
        {"Meet, then @home", "", "MEET  THEN  HOME"},
        {"line\nbreak", "", "LINE BREAK"},
        {"\xe2\x98\x8e", "", ""}, // a telephone sign alone leaves nothing
        {"", "", ""},
    };
    for (const Case& c : cases) {
        for (const bool replace : {false, true}) {
            const auto message =
                ImportedMessage::fromSummary(QString::fromUtf8(c.summary), replace);
            const QString expected = QString::fromUtf8(replace ? c.replaced : c.kept);
            if (expected.isEmpty())
                EXPECT_TRUE(std::holds_alternative<ImportedMessage::Refused>(message)) << c.summary;
            else
                EXPECT_EQ(std::get<QString>(message), expected) << c.summary;
        }
    }
}
