/*
 * Checks the byte format of schedule records and how they are read back, from well-formed files as
 * well as hand-made and damaged ones. Small helpers drain a reader into a list, either as
 * two-field records or as items with an optional third field, and the tests compare that list with
 * the expected one. A line that ends early still gives a record with empty text, whereas a record
 * the file itself breaks off is dropped. Reading a file in parts must give the same records and
 * bytes as reading from memory.
 */
#include "schedule/RecordReader.h"
#include "schedule/RecordFormat.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

using Records = QList<RecordReader::Record>;

// Takes the reader by value, so one made from memory or from a file can be passed in directly and
// is used up here.
Records readAll(RecordReader reader) {
    Records records;
    while (!reader.atEnd()) {
        const auto record = reader.read();
        // Bytes may remain that form no whole record, so atEnd alone is not enough: the last read
        // can still come back empty, and the value must not be used then.
        if (!record)
            break;
        records.append(*record);
    }
    return records;
}

Records readAll(const QByteArray& bytes) {
    return readAll(RecordReader::fromBytes(bytes));
}

// Latin-1 maps each byte to one character, so "\xe9" stands for a single accented letter whatever
// the encoding of the source.
RecordReader::Record rec(const char* a, const char* b) {
    return {QString::fromLatin1(a), QString::fromLatin1(b)};
}

} // namespace

TEST(RecordFormat, WritesTheExactBytesOfARecord) {
    // The bytes are spelled out in hex and not built with the reader. A change made to writer and
    // reader alike would pass a round trip but fail here.
    EXPECT_EQ(RecordFormat::encode(QStringLiteral("08:30"), QStringLiteral("CALL HOME")),
              QByteArray::fromHex("2230383A3330222C2243414C4C20484F4D45220D0A"));
    EXPECT_EQ(RecordFormat::encode(QStringLiteral("Space"), QStringLiteral("10")),
              QByteArray::fromHex("225370616365222C223130220D0A"));
}

TEST(RecordReader, ReadsWhatTheWriterWrote) {
    // Covers a comma inside a quoted field, two empty fields and a character outside ASCII. The
    // null strings written come back equal to empty ones, as QString treats both as equal.
    const QByteArray bytes = RecordFormat::encode(QStringLiteral("08:30"), QStringLiteral("A, B")) +
                             RecordFormat::encode(QString(), QString()) +
                             RecordFormat::encode(QStringLiteral("23:59"), QStringLiteral("\xe9?"));
    EXPECT_EQ(readAll(bytes), (Records{rec("08:30", "A, B"), rec("", ""), rec("23:59", "\xe9?")}));
}

TEST(RecordReader, ReadsHandMadeAndDamagedFilesWithoutRunningPastTheEnd) {
    const struct {
        const char* name;
        // A plain literal converts up to its first NUL, so the case with a NUL inside gives its
        // length, 11 bytes, explicitly.
        QByteArray bytes;
        // An open quote is closed by a line end, so "1","A followed by a new line still gives A
        // and the next line is read normally. At the end of the file the same open quote drops the
        // record. Likewise "08:30" with a line end has an empty second field, and without one it
        // gives nothing.
        Records expected;
    } cases[] = {
        {"empty file", "", {}},
        {"blanks before fields", "  \"08:30\",\t \"CALL\"\r\n", {rec("08:30", "CALL")}},
        {"LF line ends", "\"1\",\"A\"\n\"2\",\"B\"\n", {rec("1", "A"), rec("2", "B")}},
        {"CR line ends", "\"1\",\"A\"\r\"2\",\"B\"\r", {rec("1", "A"), rec("2", "B")}},
        {"blank lines", "\r\n\r\n  \r\n\"1\",\"A\"\r\n\r\n", {rec("1", "A")}},
        {"no final line end", "\"1\",\"A\"", {rec("1", "A")}},
        {"fields without quotes", "08:30 , CALL HOME \r\n", {rec("08:30", "CALL HOME")}},
        {"only a first field",
         "\"08:30\"\r\n\"09:00\",\"B\"\r\n",
         {rec("08:30", ""), rec("09:00", "B")}},
        {"extra fields ignored",
         "\"1\",\"A\",\"x\"\r\n\"2\",\"B\"\r\n",
         {rec("1", "A"), rec("2", "B")}},
        {"garbage after a quote", "\"1\"zz,\"A\"yy\r\n", {rec("1", "A")}},
        {"quote left open at a line end",
         "\"1\",\"A\r\n\"2\",\"B\"\r\n",
         {rec("1", "A"), rec("2", "B")}},
        {"record cut off in the first field", "\"1\",\"A\"\r\n\"08:3", {rec("1", "A")}},
        {"record cut off in the second field", "\"1\",\"A\"\r\n\"2\",\"CALL HO", {rec("1", "A")}},
        {"record cut off after its comma", "\"1\",\"A\"\r\n\"08:30\",", {rec("1", "A")}},
        {"record cut off after its comma and blanks",
         "\"1\",\"A\"\r\n\"08:30\", ",
         {rec("1", "A")}},
        {"record cut off after its first field", "\"1\",\"A\"\r\n\"08:30\"", {rec("1", "A")}},
        {"a whole line ending after the comma",
         "\"08:30\",\r\n\"09:00\",\"B\"",
         {rec("08:30", ""), rec("09:00", "B")}},
        {"quotes inside a field without quotes",
         "\"07:00\",MEET \"BOB\" NOW\r\n",
         {rec("07:00", "MEET \"BOB\" NOW")}},
        {"NUL bytes are characters",
         QByteArray("\"1\",\"A\0B\"\r\n", 11),
         {{QStringLiteral("1"), QString::fromLatin1("A\0B", 3)}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(readAll(c.bytes), c.expected) << c.name;
}

TEST(RecordReader, GivesTheBytesOfTheRecordReadLast) {
    // Blank lines lie before both records, blanks lead the first, and the second ends the file
    // without a line end.
    RecordReader reader = RecordReader::fromBytes("\r\n  \"1\",\"A\"\n\r\n\"2\",B \"x\"");
    ASSERT_TRUE(reader.read());
    // The bytes take in the record's own leading blanks and line end, but not the blank line
    // before it.
    EXPECT_EQ(reader.lastRecordBytes(), "  \"1\",\"A\"\n");
    ASSERT_TRUE(reader.read());
    EXPECT_EQ(reader.lastRecordBytes(), "\"2\",B \"x\"");
    EXPECT_TRUE(reader.atEnd());
}

TEST(RecordReader, AFileReadInPartsReadsAsTheSameBytesInMemory) {
    // Every record with the bytes it was read from.
    const auto readWithBytes = [](RecordReader reader) {
        QList<std::pair<RecordReader::Record, QByteArray>> records;
        while (!reader.atEnd()) {
            const auto record = reader.read();
            if (!record)
                break;
            // The bytes are copied before the next read, because lastRecordBytes speaks only of
            // the latest record.
            records.append({*record, reader.lastRecordBytes().toByteArray()});
        }
        return records;
    };
    // Mixes all three kinds of line end with blank lines. Record 4 has a message longer than two
    // parts, so it cannot fit in any two of them, and record 6 is cut off after its comma.
    const QByteArray tail = "\"1\",\"A\"\r\n\r\n  \r\"2\",B \"Q\"\n\"3\",\"C\"\r\n\n"
                            "\"4\",\"" +
                            QByteArray(RecordReader::ChunkSize * 2 + 5, 'L') +
                            "\"\r\n\"5\",\"E\"\r\"6\",";
    TempFolders folders;
    const QString path = folders.programFolder() + QStringLiteral("/parts.pdt");
    // The first record ends a little before or after the end of the first part,
    // so each byte of the records that follow lands on the boundary once.
    for (int shift = 0; shift < 48; ++shift) {
        // The text around the X's takes 8 bytes, so the record is ChunkSize - 22 + shift bytes
        // long. Over the 48 shifts its end moves from 22 bytes before the boundary to 25 bytes
        // after it.
        const QByteArray first =
            "\"0\",\"" + QByteArray(RecordReader::ChunkSize - 30 + shift, 'X') + "\"\r\n";
        const QByteArray bytes = first + tail;
        TempFolders::writeFile(path, bytes);
        // Kept in a variable so that isOpen can be checked before the reader is moved into the
        // helper.
        RecordReader fromFile(path);
        EXPECT_TRUE(fromFile.isOpen());
        const auto read = readWithBytes(std::move(fromFile));
        ASSERT_EQ(read, readWithBytes(RecordReader::fromBytes(bytes))) << "shift " << shift;
        // Records 0 to 5 count and the unfinished sixth does not. The check stops the test before
        // read[2] could be out of range.
        ASSERT_EQ(read.size(), 6) << "shift " << shift;
        EXPECT_EQ(read[2].first, rec("2", "B \"Q\""));
        // The blank line before record 2, which ends in a bare CR, is not part of its bytes.
        EXPECT_EQ(read[2].second, "\"2\",B \"Q\"\n");
    }
}

TEST(RecordReader, MissingFileHasNoRecordsAndLargeFilesReadToTheEnd) {
    TempFolders folders;
    RecordReader missing(folders.programFolder() + QStringLiteral("/none.pdt"));
    EXPECT_FALSE(missing.isOpen());
    EXPECT_TRUE(missing.atEnd());
    // Reading from a file that could not be opened must give an empty result, even when the caller
    // skips the atEnd check.
    EXPECT_FALSE(missing.read().has_value());

    // Several megabytes of records with a damaged tail.
    QByteArray big;
    // Each record is 212 bytes: 7 for the quoted time, 1 for the comma, 202 for the quoted message
    // and 2 for the line end. Repeated 30000 times that makes 6,360,000 bytes.
    const QByteArray one =
        RecordFormat::encode(QStringLiteral("12:00"), QString(200, QLatin1Char('X')));
    for (int i = 0; i < 30000; ++i)
        big += one;
    // The quote is still open where the file ends, so the count expected below stays at 30000.
    big += "\"12:00\",\"XX";
    const QString path = folders.programFolder() + QStringLiteral("/big.pdt");
    TempFolders::writeFile(path, big);
    EXPECT_EQ(readAll(RecordReader(path)).size(), 30000);
}

// An item as its texts, for the failures' messages.
void PrintTo(const RecordReader::Item& item, std::ostream* out) {
    *out << '"' << item.time.toStdString() << "\",\"" << item.message.toStdString() << '"';
    // Printed only when present, so a failure message shows the difference between a missing third
    // field and an empty one.
    if (item.recipients)
        *out << ",\"" << item.recipients->toStdString() << '"';
}

namespace {

using Items = QList<RecordReader::Item>;

// The counterpart of readAll for whole items. It stops in the same two ways, at the end or at a
// record that is not complete.
Items readItems(const QByteArray& bytes) {
    RecordReader reader = RecordReader::fromBytes(bytes);
    Items items;
    while (!reader.atEnd()) {
        const auto item = reader.readItem();
        if (!item)
            break;
        items.append(*item);
    }
    return items;
}

// Leaving out recipients means the record has two fields, while passing "" means a third field
// that is present but empty. The two do not compare equal.
RecordReader::Item item(const char* time, const char* message,
                        std::optional<const char*> recipients = std::nullopt) {
    return {QString::fromLatin1(time), QString::fromLatin1(message),
            recipients ? std::optional<QString>(QString::fromLatin1(*recipients)) : std::nullopt};
}

} // namespace

// An item's record: two fields for the default recipient, or a third one
// with the names of its recipients, written and read back byte for byte.
TEST(RecordFormat, WritesAnItemsThirdFieldOnlyWhenItHasOne) {
    const struct {
        const char* name;
        QByteArray bytes;
        // An optional holding QString() writes a third pair of quotes, and std::nullopt writes no
        // third field at all.
        std::optional<QString> third;
    } cases[] = {
        {"two fields", "\"08:00\",\"CHECK\"\r\n", std::nullopt},
        {"three fields", "\"08:00\",\"CHECK\",\"DANA\"\r\n", QStringLiteral("DANA")},
        {"an empty third field", "\"08:00\",\"CHECK\",\"\"\r\n", QString()},
        {"names with ';' and blanks", "\"08:00\",\"CHECK\",\"DANA;NIGHT SHIFT\"\r\n",
         QStringLiteral("DANA;NIGHT SHIFT")},
        {"names nobody has", "\"08:00\",\"CHECK\",\"GHOST;NOBODY\"\r\n",
         QStringLiteral("GHOST;NOBODY")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RecordFormat::encode(QStringLiteral("08:00"), QStringLiteral("CHECK"), c.third),
                  c.bytes);
        const Items read = readItems(c.bytes);
        // Must stop the test on failure, since first() below needs an element.
        ASSERT_EQ(read.size(), 1);
        // Compares the optionals themselves, so an empty third field read back as a missing one
        // would fail.
        EXPECT_EQ(read.first().recipients, c.third);
        // The two-field reading of today's program sees the same item.
        EXPECT_EQ(readAll(c.bytes), (Records{rec("08:00", "CHECK")}));
    }
    // An item for the default recipient keeps the two-field record.
    EXPECT_EQ(RecordFormat::encodeItem(QStringLiteral("08:00"), QStringLiteral("CHECK"), {}),
              "\"08:00\",\"CHECK\"\r\n");
    EXPECT_EQ(RecordFormat::encodeItem(QStringLiteral("08:00"), QStringLiteral("CHECK"),
                                       QStringLiteral("DANA")),
              "\"08:00\",\"CHECK\",\"DANA\"\r\n");
}

// Hand-made and damaged third fields read by the rules of the other two; a
// record the file ends inside of, also inside its names, is cut off: an
// item meant for someone never pages the default recipient instead.
TEST(RecordReader, ReadsTheThirdFieldOfHandMadeAndDamagedRecords) {
    const struct {
        const char* name;
        QByteArray bytes;
        // The line end decides again: "1","A", followed by a line end is an item with empty
        // recipients, but "2","B", at the end of the file is dropped. With "DANA" closed by its
        // quote the record is whole even without a line end.
        Items expected;
    } cases[] = {
        {"blanks before the third field", "\"1\",\"A\",  \"DANA\"\r\n", {item("1", "A", "DANA")}},
        {"a third field without quotes",
         "\"1\",\"A\",DANA;NIGHT SHIFT \r\n",
         {item("1", "A", "DANA;NIGHT SHIFT")}},
        {"a comma inside the quoted names",
         "\"1\",\"A\",\"DANA,BEN\"\r\n",
         {item("1", "A", "DANA,BEN")}},
        {"a fourth field ignored", "\"1\",\"A\",\"DANA\",\"X\"\r\n", {item("1", "A", "DANA")}},
        {"a line ending after the third comma",
         "\"1\",\"A\",\r\n\"2\",\"B\"\r\n",
         {item("1", "A", ""), item("2", "B")}},
        {"no final line end",
         "\"1\",\"A\"\r\n\"2\",\"B\",\"DANA\"",
         {item("1", "A"), item("2", "B", "DANA")}},
        {"cut off inside the quoted names", "\"1\",\"A\"\r\n\"2\",\"B\",\"DAN", {item("1", "A")}},
        {"cut off after the third comma", "\"1\",\"A\"\r\n\"2\",\"B\",", {item("1", "A")}},
        {"cut off after the third comma and blanks",
         "\"1\",\"A\"\r\n\"2\",\"B\", ",
         {item("1", "A")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readItems(c.bytes), c.expected);
    }
}
