#include "dispatch/TapFraming.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

using namespace TapFraming;

// The last character before a block's checksum: ETX, ETB or US.
char endOf(const QByteArray& block) {
    return block.at(block.size() - 5);
}

} // namespace

TEST(TapFraming, ChecksumIsTheSumOfSevenBitValuesAsThreeNibbleCharacters) {
    const struct {
        QByteArray stxThroughEnd;
        QByteArray checksum;
    } cases[] = {
        {"\x02"
         "123\rABC\r\x03",
         "17;"}, // the protocol's own example: 379 = 0x17B
        {"\x02\x03", "005"},
        // The eighth bit of a character does not count.
        {"\x02\xb1\x03", "036"},
        // Only the low twelve bits of a large sum are written.
        {QByteArray(1, STX) + QByteArray(40, '\x7f') + ETX, "3=="},
    };
    for (const auto& c : cases)
        EXPECT_EQ(checksum(c.stxThroughEnd), c.checksum) << c.stxThroughEnd.toHex().toStdString();
}

TEST(TapFraming, AShortPageIsOneBlockEndedByEtx) {
    EXPECT_EQ(blocks(QStringLiteral("123"), QStringLiteral("ABC")),
              QList<QByteArray>{"\x02"
                                "123\rABC\r\x03"
                                "17;\r"});
}

TEST(TapFraming, LongPagesAreCutIntoBlocksOfAtMost256Characters) {
    const struct {
        const char* name;
        QString pagerId;
        int messageLength;
        QList<int> blockLengths;
        QByteArray ends; // each block's end character
    } cases[] = {
        // "1234567" CR, the message, CR: 250 characters of fields fill one block.
        {"fields of 250", QStringLiteral("1234567"), 241, {256}, "\x03"},
        {"fields of 251", QStringLiteral("1234567"), 242, {256, 7}, "\x1f\x03"},
        {"three blocks", QStringLiteral("1234567"), 600, {256, 256, 115}, "\x1f\x1f\x03"},
        // The cut falls right after the pager ID's CR: the block ends on a field.
        {"cut between fields", QString(249, u'7'), 10, {256, 17}, "\x17\x03"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        for (int i = 0; i < c.messageLength; ++i)
            message += QChar(u'A' + i % 26);
        const QList<QByteArray> cut = blocks(c.pagerId, message);
        QList<int> lengths;
        QByteArray ends;
        QByteArray fields;
        for (const QByteArray& block : cut) {
            lengths.append(int(block.size()));
            ends += endOf(block);
            EXPECT_EQ(block.front(), STX);
            EXPECT_EQ(block.back(), CR);
            // Each block carries its own checksum.
            EXPECT_EQ(block.mid(block.size() - 4, 3), checksum(block.left(block.size() - 4)));
            fields += block.mid(1, block.size() - 6);
        }
        EXPECT_EQ(lengths, c.blockLengths);
        EXPECT_EQ(ends, c.ends);
        // Put together again, the blocks hold the two fields whole.
        EXPECT_EQ(fields, c.pagerId.toLatin1() + CR + message.toLatin1() + CR);
    }
}

TEST(TapFraming, LoginCarriesAtMostSixCharactersOfPasswordAndLogoffIsEotCr) {
    EXPECT_EQ(login(QString()), QByteArray("\x1bPG1\r"));
    EXPECT_EQ(login(QStringLiteral("AB12")), QByteArray("\x1bPG1"
                                                        "AB12\r"));
    EXPECT_EQ(login(QStringLiteral("ABCDEFGH")), QByteArray("\x1bPG1"
                                                            "ABCDEF\r"));
    EXPECT_EQ(logoff(), QByteArray("\x04\r"));
}
