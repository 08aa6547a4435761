/*
 * Checks how a modem dial sequence is split into a dial prefix and the text dialled after it, with
 * the encoded message put in place of the <M> marker. Each test feeds literal sequences to
 * SplicePagingSequence and compares both halves, or the problem reported when no split is
 * possible. The function takes everything from its arguments, so the cases share no state and may
 * run in any order.
 */
#include "dispatch/SplicePagingSequence.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

TEST(SplicePagingSequence, MessageGoesInPlaceOfTheMarkerAfterTheDialCommand) {
    const PagingSplice splice = SplicePagingSequence(QStringLiteral("ATM2X4DT12345678,,,,#<M>**,"),
                                                     QStringLiteral("#1424310#20510#121"));
    ASSERT_TRUE(splice.ok());
    EXPECT_EQ(splice.DialPrefix, QStringLiteral("ATM2X4DT"));
    EXPECT_EQ(splice.DialText, QStringLiteral("12345678,,,,##1424310#20510#121**,"));
    // 13 characters before the marker, 18 of message and 3 after it: 13 + 18 + 3 = 34.
    EXPECT_EQ(splice.DialText.size(), 34);
}

TEST(SplicePagingSequence, CutsAtTheFirstDialAndPlaceholder) {
    struct Case {
        const char* sequence;
        const char* prefix;
        const char* text; // with the encoded message "E"
    };
    // In "ATDTDT<M>" the first "DT" starts at index 2, so the prefix is the four characters "ATDT"
    // and the second "DT" is dialled as text.
    const Case cases[] = {
        {"ATDT<M>", "ATDT", "E"},                   // empty middle and tail
        {"atm2x4dt123,<m>#", "atm2x4dt", "123,E#"}, // found without regard to case
        {"ATDt1<M>", "ATDt", "1E"},                 //
        {"ATDP555<M>,", "A", "TDP555E,"},           // no "DT": the first character leads
        {"A<M>", "A", "E"},                         //
        {"ATDT1DT2<M>3<M>", "ATDT", "1DT2E3<M>"},   // later ones are ordinary text
        {"ATDTDT<M>", "ATDT", "DTE"},               //
        {"xDT<M>", "xDT", "E"},                     //
    };
    for (const Case& c : cases) {
        const PagingSplice splice =
            SplicePagingSequence(QString::fromUtf8(c.sequence), QStringLiteral("E"));
        ASSERT_TRUE(splice.ok()) << c.sequence;
        EXPECT_EQ(splice.DialPrefix, QString::fromUtf8(c.prefix)) << c.sequence;
        EXPECT_EQ(splice.DialText, QString::fromUtf8(c.text)) << c.sequence;
    }
}

TEST(SplicePagingSequence, EmptyMessageLeavesMiddleAndTail) {
    const PagingSplice splice = SplicePagingSequence(QStringLiteral("ATDT99<M>*"), QString());
    ASSERT_TRUE(splice.ok());
    EXPECT_EQ(splice.DialText, QStringLiteral("99*"));
}

TEST(SplicePagingSequence, RefusesSequencesWithoutRoomForTheMessage) {
    struct Case {
        const char* sequence;
        PagingSplice::Problem problem;
    };
    // In "AT<M>DT123" the marker stands at index 2 but the prefix runs to the end of "DT" at index
    // 7, so the message would land inside the command.
    const Case cases[] = {
        {"", PagingSplice::Problem::NoMessagePlace},
        {"ATM2X4DT12345678,,,,#", PagingSplice::Problem::NoMessagePlace},
        {"ATDT<M", PagingSplice::Problem::NoMessagePlace},
        {"<M>ATDT123", PagingSplice::Problem::MessagePlaceBeforeDial},
        {"AT<M>DT123", PagingSplice::Problem::MessagePlaceBeforeDial},
        {"<M>", PagingSplice::Problem::MessagePlaceBeforeDial}, // no "DT", "<M>" first
    };
    for (const Case& c : cases) {
        const PagingSplice splice =
            SplicePagingSequence(QString::fromUtf8(c.sequence), QStringLiteral("#1"));
        EXPECT_EQ(splice.problem, c.problem) << c.sequence;
        // A refused sequence leaves both halves empty, so a caller never holds half a command.
        EXPECT_TRUE(splice.DialPrefix.isEmpty()) << c.sequence;
        EXPECT_TRUE(splice.DialText.isEmpty()) << c.sequence;
    }
}
