#include "dispatch/EncodeMessage.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace {

// A key map with the mode codes #1 and #2 and the given character rows from row 3 on.
KeyMapTable keyMap(std::initializer_list<std::pair<const char*, const char*>> rows) {
    KeyMapTable table{};
    table[0] = {QStringLiteral("Alpha"), QStringLiteral("#1")};
    table[1] = {QStringLiteral("Numeric"), QStringLiteral("#2")};
    std::size_t index = 2;
    for (const auto& [character, code] : rows)
        table.at(index++) = {QString::fromUtf8(character), QString::fromUtf8(code)};
    return table;
}

KeyMapTable mixedAlphabetMap() {
    return keyMap({{"h", "42"}, {"i", "43"}, {"Space", "10"}, {"5", "05"}, {"a", "21"}});
}

} // namespace

TEST(EncodeMessage, SwitchesModesAroundDigitsAndLetters) {
    const QString encoded = EncodeMessage(QStringLiteral("HI 5 A"), mixedAlphabetMap());
    EXPECT_EQ(encoded, QStringLiteral("#1424310#20510#121"));
    EXPECT_EQ(encoded.size(), 18);
}

TEST(EncodeMessage, CasesAgainstAMixedAlphabetMap) {
    struct Case {
        const char* message;
        const char* encoded;
    };
    const Case cases[] = {
        {"", "#1"},              // the letter-mode code alone
        {"hi", "#14243"},        // lower case encodes like upper case
        {"HI", "#14243"},        //
        {"5", "#1#205"},         // a leading digit still follows the letter-mode code
        {"55a", "#1#20505#121"}, // one switch per change of mode, not per character
        {"5 5", "#1#2051005"},   // the blank leaves the pager in digit mode
        {"Q5", "#1#205"},        // an unknown letter adds nothing
        {"5Q", "#1#205#1"},      // ...but still switches the mode back
        {"7", "#1#2"},           // an unknown digit keeps its mode switch
        {"H\xc3\x89!", "#142"},  // characters the editors never let in are dropped
    };
    for (const Case& c : cases)
        EXPECT_EQ(EncodeMessage(QString::fromUtf8(c.message), mixedAlphabetMap()),
                  QString::fromUtf8(c.encoded))
            << c.message;
}

TEST(EncodeMessage, DigitsOnlyGetBothModeCodesFirst) {
    const KeyMapTable table = keyMap({{"1", "01"}, {"2", "02"}, {"3", "03"}});
    EXPECT_EQ(EncodeMessage(QStringLiteral("123"), table), QStringLiteral("#1#2010203"));
}

TEST(EncodeMessage, NamedCharactersAndPunctuationKeepTheMode) {
    const KeyMapTable table = keyMap({{"Space", "10"},
                                      {".(Dot)", "11"},
                                      {"-(Dash)", "12"},
                                      {"$", "13"},
                                      {"%", "14"},
                                      {"&", "15"},
                                      {"?", "16"},
                                      {"1", "01"},
                                      {"b", "22"}});
    EXPECT_EQ(EncodeMessage(QStringLiteral("1 .-$%&?B"), table),
              QStringLiteral("#1#20110111213141516#122"));
    // The characters themselves are not how the key map holds the blank, "." and "-".
    const KeyMapTable literal = keyMap({{" ", "10"}, {".", "11"}, {"-", "12"}});
    EXPECT_EQ(EncodeMessage(QStringLiteral(" .-"), literal), QStringLiteral("#1"));
}

TEST(EncodeMessage, LookupIsExactAndTheFirstMatchingRowWins) {
    // Upper-case letter rows never match: the message is lower-cased first.
    EXPECT_EQ(EncodeMessage(QStringLiteral("a"), keyMap({{"A", "21"}})), QStringLiteral("#1"));
    EXPECT_EQ(EncodeMessage(QStringLiteral("a"), keyMap({{"a", "21"}, {"a", "99"}})),
              QStringLiteral("#121"));
    // A row holding a longer text is no match for a single character.
    EXPECT_EQ(EncodeMessage(QStringLiteral("s"), keyMap({{"Space", "10"}})), QStringLiteral("#1"));
}

TEST(EncodeMessage, ModeRowsAreNeverSearchedAndTheLastRowIs) {
    KeyMapTable table = keyMap({});
    table[0].Character = QStringLiteral("a");
    table[1].Character = QStringLiteral("b");
    table[44] = {QStringLiteral("z"), QStringLiteral("29")};
    EXPECT_EQ(EncodeMessage(QStringLiteral("abz"), table), QStringLiteral("#129"));
}

TEST(EncodeMessage, EmptyCodesAppendNothing) {
    KeyMapTable table = keyMap({{"a", ""}, {"1", "01"}});
    table[0].Code.clear();
    EXPECT_EQ(EncodeMessage(QStringLiteral("a1a"), table), QStringLiteral("#201"));
}
