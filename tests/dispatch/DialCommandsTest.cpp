/*
 * Checks how a dial text becomes modem commands: AT first, ATH last, and between them pieces of at
 * most 30 characters, each behind the dial prefix and closed by a semicolon, which keeps the modem
 * in command mode for the next piece.
 */
#include "dispatch/DialCommands.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

PagingSplice spliceOf(const QString& prefix, const QString& text) {
    PagingSplice splice;
    splice.DialPrefix = prefix;
    splice.DialText = text;
    return splice;
}

} // namespace

TEST(DialCommands, TheMixedMessageIsDialledInTwoCommandsBetweenTheCheckAndTheHangUp) {
    const PagingSplice splice = SplicePagingSequence(QStringLiteral("ATM2X4DT12345678,,,,#<M>**,"),
                                                     QStringLiteral("#1424310#20510#121"));
    // The message replaces <M>, giving 34 characters after the prefix: 8 digits, 4 commas, #, the
    // 18 of the message and **,. The cut after 30 falls inside the message's last code, 121.
    EXPECT_EQ(DialCommands(splice),
              (QStringList{QStringLiteral("AT"),
                           QStringLiteral("ATM2X4DT12345678,,,,##1424310#20510#12;"),
                           QStringLiteral("ATM2X4DT1**,;"), QStringLiteral("ATH")}));
}

TEST(DialCommands, ThirtyCharactersFitOneCommandAndTheThirtyFirstStartsAnother) {
    const QString thirty(30, u'1');
    EXPECT_EQ(DialCommands(spliceOf(QStringLiteral("ATDT"), thirty)),
              (QStringList{QStringLiteral("AT"), QStringLiteral("ATDT") + thirty + u';',
                           QStringLiteral("ATH")}));
    // The differing last digit shows that the overflow alone is dialled second.
    EXPECT_EQ(DialCommands(spliceOf(QStringLiteral("ATDT"), thirty + u'2')),
              (QStringList{QStringLiteral("AT"), QStringLiteral("ATDT") + thirty + u';',
                           QStringLiteral("ATDT2;"), QStringLiteral("ATH")}));
}

TEST(DialCommands, AnEmptyDialTextGoesStraightToTheHangUp) {
    EXPECT_EQ(DialCommands(spliceOf(QStringLiteral("ATDT"), QString())),
              (QStringList{QStringLiteral("AT"), QStringLiteral("ATH")}));
}
