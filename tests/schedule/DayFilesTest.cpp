/*
 * Exercises append, remove and replace on day files and compares the bytes on disk after each
 * edit. A remove or replace writes the new content to Temp.pdt and then puts that in the day
 * file's place, so Temp.pdt is gone after success and stays behind when the last step fails. Edits
 * first take a lock on the folder, shared with Purge, and report through EditOutcome. Expected
 * records mostly come from RecordFormat::encode; bytes are written by hand where the exact form
 * matters.
 */
#include "schedule/DayFiles.h"
#include "schedule/RecordFormat.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include "platform/FileLock.h"
#include "schedule/Purge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Uses the program's own encoder, so an expectation built with it shows which records are in a
// file, not that the encoding is right. The hex bytes in the first test check that.
QByteArray record(const char* time, const char* message) {
    return RecordFormat::encode(QString::fromLatin1(time), QString::fromLatin1(message));
}

class DayFilesTest : public ::testing::Test {
protected:
    QString path(const char* name) const {
        return folders.programFolder() + QLatin1Char('/') + QLatin1String(name);
    }
    void write(const char* name, const QByteArray& bytes) {
        TempFolders::writeFile(path(name), bytes);
    }
    QByteArray read(const char* name) const { return TempFolders::readFile(path(name)); }

    // Must stay above `files`, whose initializer asks it for the program folder.
    TempFolders folders;
    DayFiles files{folders.programFolder()};
    const QString day = QStringLiteral("20260105.pdt");
};

} // namespace

TEST_F(DayFilesTest, AppendCreatesTheFileWithExactlyOneRecord) {
    files.AppendItem(day, QStringLiteral("08:30"), QStringLiteral("CALL HOME"));
    // Spelled out as bytes so that this check does not depend on the encoder under test.
    EXPECT_EQ(read("20260105.pdt"),
              QByteArray::fromHex("2230383A3330222C2243414C4C20484F4D45220D0A"));
    files.AppendItem(day, QStringLiteral("09:00"), QStringLiteral("B"));
    EXPECT_EQ(read("20260105.pdt"), record("08:30", "CALL HOME") + record("09:00", "B"));
}

TEST_F(DayFilesTest, AppendAfterAHandMadeLastLineWithoutLineEndStartsANewLine) {
    // Without an added line end the new record would continue this line and the two would run
    // together.
    write("20260105.pdt", "\"07:00\",\"A\"");
    files.AppendItem(day, QStringLiteral("08:00"), QStringLiteral("B"));
    EXPECT_EQ(read("20260105.pdt"), "\"07:00\",\"A\"\r\n" + record("08:00", "B"));
}

TEST_F(DayFilesTest, RemoveAndReplaceHandleEveryMatchAndKeepTheOrder) {
    // The same record stands second and last, so an edit that stopped at the first match would
    // show.
    const QByteArray original = record("07:00", "A") + record("08:30", "CALL HOME") +
                                record("09:00", "B") + record("08:30", "CALL HOME");
    write("20260105.pdt", original);
    files.ReplaceItem(day, QStringLiteral("08:30"), QStringLiteral("CALL HOME"),
                      QStringLiteral("10:15"), QStringLiteral("NEW"));
    EXPECT_EQ(read("20260105.pdt"), record("07:00", "A") + record("10:15", "NEW") +
                                        record("09:00", "B") + record("10:15", "NEW"));

    files.RemoveItem(day, QStringLiteral("10:15"), QStringLiteral("NEW"));
    EXPECT_EQ(read("20260105.pdt"), record("07:00", "A") + record("09:00", "B"));
    EXPECT_FALSE(QFile::exists(path("Temp.pdt")));
}

TEST_F(DayFilesTest, OnlyExactMatchesOfBothTextsAreRemoved) {
    const QByteArray original = record("08:30", "CALL HOME") + record("08:31", "CALL HOME");
    write("20260105.pdt", original);
    // Three near misses: other letter case, a trailing blank, and a time without its leading zero.
    // Texts are compared as they stand, so 8:30 is not 08:30.
    files.RemoveItem(day, QStringLiteral("08:30"), QStringLiteral("Call home"));
    files.RemoveItem(day, QStringLiteral("08:30"), QStringLiteral("CALL HOME "));
    files.RemoveItem(day, QStringLiteral("8:30"), QStringLiteral("CALL HOME"));
    EXPECT_EQ(read("20260105.pdt"), original);
}

TEST_F(DayFilesTest, RemovingTheLastRecordLeavesAnEmptyFile) {
    write("20260105.pdt", record("08:30", "X"));
    files.RemoveItem(day, QStringLiteral("08:30"), QStringLiteral("X"));
    // The file is emptied, not deleted.
    EXPECT_TRUE(QFile::exists(path("20260105.pdt")));
    EXPECT_EQ(read("20260105.pdt"), QByteArray());
}

TEST_F(DayFilesTest, RewriteNormalisesHandMadeRecords) {
    // Leading blanks, a blank after the comma and bare LF line ends. The first record is not the
    // one removed, yet it comes back in the encoder's form because the whole file is written anew.
    write("Mondays.pdt", "  \"08:30\", \"A\"\n\"09:00\",\"B\"\n");
    files.RemoveItem(QStringLiteral("Mondays.pdt"), QStringLiteral("09:00"), QStringLiteral("B"));
    EXPECT_EQ(read("Mondays.pdt"), record("08:30", "A"));
}

TEST_F(DayFilesTest, AStaleTempFileIsEmptiedAndReused) {
    // If the rewrite appended to this leftover, the STALE records would end up in the day file.
    write("Temp.pdt", record("01:00", "STALE") + record("02:00", "STALE"));
    write("20260105.pdt", record("08:30", "A") + record("09:00", "B"));
    files.RemoveItem(day, QStringLiteral("09:00"), QStringLiteral("B"));
    EXPECT_EQ(read("20260105.pdt"), record("08:30", "A"));
    EXPECT_FALSE(QFile::exists(path("Temp.pdt")));
}

TEST_F(DayFilesTest, AnInterruptedRewriteLosesNothing) {
    const QByteArray original = record("08:30", "A") + record("09:00", "B");
    write("20260105.pdt", original);

    // The replace step fails after Temp.pdt was written (as a crash between the two would).
    DayFiles failing(folders.programFolder(), [](const QString&, const QString&) { return false; });
    const EditOutcome outcome =
        failing.RemoveItem(day, QStringLiteral("09:00"), QStringLiteral("B"));
    EXPECT_FALSE(outcome.done());
    EXPECT_TRUE(outcome.failure.contains(path("20260105.pdt"))) << outcome.failure.toStdString();
    // The day file still has both records while Temp.pdt has the shortened list, so the old
    // content stays complete until the replace step succeeds.
    EXPECT_EQ(read("20260105.pdt"), original);
    EXPECT_EQ(read("Temp.pdt"), record("08:30", "A"));

    // The next rewrite empties the leftover and completes.
    files.ReplaceItem(day, QStringLiteral("08:30"), QStringLiteral("A"), QStringLiteral("07:00"),
                      QStringLiteral("C"));
    // Record B is still there, which shows that the edit started from the day file and not from
    // the leftover, where B was already removed.
    EXPECT_EQ(read("20260105.pdt"), record("07:00", "C") + record("09:00", "B"));
    EXPECT_FALSE(QFile::exists(path("Temp.pdt")));
}

TEST_F(DayFilesTest, AReadOnlyOrUnreadableFileKeepsItsContent) {
    const QByteArray original = record("08:30", "A") + record("09:00", "B");
    write("20260105.pdt", original);
    // On Unix, renaming over a file needs write permission on the folder, not on the file. The
    // mode bits alone would not stop the replace step, so the edit has to look at them itself.
    QFile::setPermissions(path("20260105.pdt"), QFile::ReadOwner | QFile::ReadUser);
    const EditOutcome outcome = files.RemoveItem(day, QStringLiteral("09:00"), QStringLiteral("B"));
    EXPECT_EQ(outcome.failure, path("20260105.pdt") + QStringLiteral(" is read-only"));
    EXPECT_EQ(read("20260105.pdt"), original);
    EXPECT_EQ(read("Temp.pdt"), record("08:30", "A")); // the new content waits in Temp.pdt

    QFile::setPermissions(path("20260105.pdt"), QFile::WriteOwner);
    QFile probe(path("20260105.pdt"));
    if (!probe.open(QIODevice::ReadOnly)) { // a superuser reads past the mode bits
        files.RemoveItem(day, QStringLiteral("09:00"), QStringLiteral("B"));
        // Made readable again first, since the check below must open the file.
        QFile::setPermissions(path("20260105.pdt"), QFile::ReadOwner | QFile::WriteOwner);
        EXPECT_EQ(read("20260105.pdt"), original);
    }
}

TEST_F(DayFilesTest, RewritingAMissingFileLeavesAnEmptyOne) {
    // By default a remove rewrites the file even when nothing matches, and a missing file counts
    // as one without records. LeaveFile, used further down, avoids this.
    files.RemoveItem(QStringLiteral("Day_5.pdt"), QStringLiteral("08:30"), QStringLiteral("A"));
    EXPECT_TRUE(QFile::exists(path("Day_5.pdt")));
    EXPECT_EQ(read("Day_5.pdt"), QByteArray());
}

TEST_F(DayFilesTest, ACutOffRecordAtTheEndIsDroppedByARewriteAndTheRestKept) {
    // The last record has neither its closing quote nor a line end. It is lost although the edit
    // names another record, as a rewrite keeps only what reads as a record.
    write("20260105.pdt", record("08:30", "A") + record("09:00", "B") + "\"10:00\",\"CU");
    files.RemoveItem(day, QStringLiteral("08:30"), QStringLiteral("A"));
    EXPECT_EQ(read("20260105.pdt"), record("09:00", "B"));
}

TEST_F(DayFilesTest, ARecordCutOffAfterItsCommaIsDroppedByARewrite) {
    // The missing line end is what marks this record as cut off; the second half of the test has
    // the same text with a line end and keeps it.
    write("20260105.pdt", record("08:30", "A") + record("09:00", "B") + "\"10:00\",");
    files.RemoveItem(day, QStringLiteral("08:30"), QStringLiteral("A"));
    EXPECT_EQ(read("20260105.pdt"), record("09:00", "B"));

    // A whole line ending after the comma is a record with an empty message.
    write("20260105.pdt", "\"10:00\",\r\n" + record("09:00", "B"));
    files.RemoveItem(day, QStringLiteral("09:00"), QStringLiteral("B"));
    EXPECT_EQ(read("20260105.pdt"), record("10:00", ""));
}

TEST_F(DayFilesTest, RecordsWithQuotesInTheirTextsKeepTheirBytesThroughRewrites) {
    // The writer would turn these into records that read back cut short.
    const QByteArray meet = "\"07:00\",MEET \"BOB\" NOW\r\n";
    const QByteArray odd = "  7\"00 , \"X\"\n";     // a quote in the time, blanks, an LF line end
    const QByteArray last = "\"11:00\",SAY \"HI\""; // no line end at the end of the file
    write("20260105.pdt", meet + record("08:30", "A") + odd + "\"09:00\", \"B\"\r\n" + last);

    files.RemoveItem(day, QStringLiteral("08:30"), QStringLiteral("A"));
    // The kept records come back byte for byte, with the blanks and the bare LF of `odd`, while
    // the 09:00 record without inner quotes is normalised. `last` gains only the line end it
    // lacked.
    EXPECT_EQ(read("20260105.pdt"), meet + odd + record("09:00", "B") + last + "\r\n");

    files.ReplaceItem(day, QStringLiteral("09:00"), QStringLiteral("B"), QStringLiteral("10:00"),
                      QStringLiteral("C"));
    EXPECT_EQ(read("20260105.pdt"), meet + odd + record("10:00", "C") + last + "\r\n");

    // Such a record is still matched by its texts as read.
    files.RemoveItem(day, QStringLiteral("07:00"), QStringLiteral("MEET \"BOB\" NOW"));
    // The new message has no quotes, so this record is now written by the encoder, line end
    // included.
    files.ReplaceItem(day, QStringLiteral("11:00"), QStringLiteral("SAY \"HI\""),
                      QStringLiteral("11:00"), QStringLiteral("SAY HI"));
    EXPECT_EQ(read("20260105.pdt"), odd + record("10:00", "C") + record("11:00", "SAY HI"));
}

TEST_F(DayFilesTest, EditsSayWhatTheyDid) {
    const QString time = QStringLiteral("08:30"), message = QStringLiteral("A");
    EXPECT_TRUE(files.AppendItem(day, time, message).done());
    // The same record may be added twice; nothing drops the duplicate, and the edits below report
    // both as matched.
    EXPECT_TRUE(files.AppendItem(day, time, message).done());
    EXPECT_EQ(files.ReplaceItem(day, time, message, QStringLiteral("09:00"), message).matched, 2);

    // A remove that finds nothing may leave the file alone (a missing one is not made).
    const EditOutcome none = files.RemoveItem(QStringLiteral("Day_5.pdt"), time, message,
                                              DayFiles::Unmatched::LeaveFile);
    EXPECT_TRUE(none.done());
    // Finding nothing is a success with a count of 0, so a caller that needs a match must look at
    // `matched` as well as done().
    EXPECT_EQ(none.matched, 0);
    EXPECT_FALSE(QFile::exists(path("Day_5.pdt")));
    EXPECT_EQ(files.RemoveItem(day, QStringLiteral("09:00"), message).matched, 2);
    EXPECT_EQ(read("20260105.pdt"), QByteArray());
}

TEST_F(DayFilesTest, EveryEditWaitsForTheFolderLockAndGivesUpAfterItsLimit) {
    const QByteArray original = record("08:30", "A") + record("20:00", "OLD");
    write("20260105.pdt", original);
    write("Temp.pdt", record("01:00", "SCRATCH"));
    FileLock otherCopy(files.lockPath()); // another copy of the program, mid-edit
    ASSERT_TRUE(otherCopy.lock(0));

    // The empty function leaves the usual replace step in place, as the successful remove at the
    // end shows. The last argument limits the wait for the lock and is kept small because each of
    // the three edits uses it up.
    const DayFiles impatient(folders.programFolder(), {}, 50);
    const QString time = QStringLiteral("08:30"), message = QStringLiteral("A");
    for (const EditOutcome& outcome :
         {impatient.AppendItem(day, time, message), impatient.RemoveItem(day, time, message),
          impatient.ReplaceItem(day, time, message, time, QStringLiteral("B"))}) {
        EXPECT_FALSE(outcome.done());
        // The failure text names the lock file, not the day file.
        EXPECT_TRUE(outcome.failure.contains(files.lockPath())) << outcome.failure.toStdString();
    }
    // This date lies before the purge's limit of 5 January 2026, so only the held lock keeps the
    // file from being deleted.
    write("20240101.pdt", record("08:00", "PAST"));
    const Purge::Outcome purged =
        Purge::purgeBefore(folders.programFolder(), QDate(2026, 1, 5), {}, 50);
    EXPECT_FALSE(purged.complete());
    EXPECT_TRUE(purged.deleted.isEmpty());

    // Nothing was touched meanwhile, not even the scratch file the holder may be using.
    EXPECT_EQ(read("20260105.pdt"), original);
    EXPECT_EQ(read("Temp.pdt"), record("01:00", "SCRATCH"));
    EXPECT_TRUE(QFile::exists(path("20240101.pdt")));

    otherCopy.unlock();
    // The same object succeeds once the lock is free: a failed wait leaves nothing behind that
    // blocks later edits.
    EXPECT_TRUE(impatient.RemoveItem(day, time, message).done());
    EXPECT_EQ(read("20260105.pdt"), record("20:00", "OLD"));
}

TEST_F(DayFilesTest, LinksInTheFolderAreNeverWrittenThrough) {
    QTemporaryDir elsewhere;
    const QString target = elsewhere.filePath(QStringLiteral("precious"));
    const QByteArray precious = record("07:00", "ELSEWHERE");
    // The target lies outside the program folder, so a changed byte in it means that an edit
    // followed a link.
    TempFolders::writeFile(target, precious);
    write("20260105.pdt", record("08:30", "A") + record("09:00", "B"));

    // A link at Temp.pdt is removed, not written through.
    ASSERT_TRUE(QFile::link(target, path("Temp.pdt")));
    EXPECT_TRUE(files.RemoveItem(day, QStringLiteral("09:00"), QStringLiteral("B")).done());
    EXPECT_EQ(read("20260105.pdt"), record("08:30", "A"));
    EXPECT_EQ(TempFolders::readFile(target), precious);

    // A day file that is a link is refused by every edit.
    ASSERT_TRUE(QFile::link(target, path("Fridays.pdt")));
    const QString fridays = QStringLiteral("Fridays.pdt");
    const QString time = QStringLiteral("07:00"), message = QStringLiteral("ELSEWHERE");
    // Append would write into the target, while a rewrite would put a plain file in the link's
    // place. The checks after the loop cover both: the target keeps its bytes and the link is
    // still a link.
    for (const EditOutcome& outcome :
         {files.AppendItem(fridays, time, message), files.RemoveItem(fridays, time, message),
          files.ReplaceItem(fridays, time, message, time, QStringLiteral("X"))})
        EXPECT_TRUE(outcome.failure.contains(QStringLiteral("symbolic link")))
            << outcome.failure.toStdString();
    EXPECT_EQ(TempFolders::readFile(target), precious);
    EXPECT_TRUE(QFileInfo(path("Fridays.pdt")).isSymLink());
}

namespace {

// Like record(), but with a third field that holds the recipients, several names being joined by
// semicolons.
QByteArray item(const char* time, const char* message, const char* recipients) {
    return RecordFormat::encode(QString::fromLatin1(time), QString::fromLatin1(message),
                                QString::fromLatin1(recipients));
}

} // namespace

// Records naming recipients, an empty third field, names nobody has and a
// hand-made two-field record keep their bytes while other records are edited.
TEST_F(DayFilesTest, RecordsOfEveryFormKeepTheirBytesThroughEditsOfOthers) {
    const QByteArray two = record("07:00", "A");
    // Written by hand because it is a form of its own: it names nobody, as a two-field record
    // does, but its empty quotes must survive a rewrite.
    const QByteArray emptyThird = "\"08:00\",\"X\",\"\"\r\n";
    const QByteArray names = item("09:00", "B", "DANA;NIGHT SHIFT");
    const QByteArray unknown = item("10:00", "C", "GHOST");
    write("20260105.pdt", two + emptyThird + names + unknown + record("11:00", "D"));

    files.RemoveItem(day, QStringLiteral("11:00"), QStringLiteral("D"));
    EXPECT_EQ(read("20260105.pdt"), two + emptyThird + names + unknown);
    // Replacing a two-field record gives a two-field record again; no empty third field is added.
    files.ReplaceItem(day, QStringLiteral("07:00"), QStringLiteral("A"), QStringLiteral("07:30"),
                      QStringLiteral("A2"));
    EXPECT_EQ(read("20260105.pdt"), record("07:30", "A2") + emptyThird + names + unknown);
    files.AppendItem(day, QStringLiteral("12:00"), QStringLiteral("E"), QStringLiteral("DANA"));
    EXPECT_EQ(read("20260105.pdt"),
              record("07:30", "A2") + emptyThird + names + unknown + item("12:00", "E", "DANA"));
}

// A file of two-field records, today's and older programs' files, is the
// same bytes after another item is added, replaced or removed.
TEST_F(DayFilesTest, AFileOfTwoFieldRecordsIsUnchangedByEditsOfAnotherItem) {
    const QByteArray original =
        record("07:00", "A") + record("08:30", "CALL HOME") + record("09:00", "B");
    write("20260105.pdt", original + record("10:00", "OTHER"));
    files.ReplaceItem(day, QStringLiteral("10:00"), QStringLiteral("OTHER"),
                      QStringLiteral("10:30"), QStringLiteral("OTHER"));
    EXPECT_EQ(read("20260105.pdt"), original + record("10:30", "OTHER"));
    files.RemoveItem(day, QStringLiteral("10:30"), QStringLiteral("OTHER"));
    EXPECT_EQ(read("20260105.pdt"), original);
    files.AppendItem(day, QStringLiteral("11:00"), QStringLiteral("NEW"), QStringLiteral("DANA"));
    // The recipients come after the Unmatched choice, so the choice has to be spelled out here
    // although nothing goes unmatched.
    files.RemoveItem(day, QStringLiteral("11:00"), QStringLiteral("NEW"),
                     DayFiles::Unmatched::Rewrite, QStringLiteral("DANA"));
    EXPECT_EQ(read("20260105.pdt"), original);
}

// Removing with recipients given takes only the records naming exactly
// them (a record without names has none); without, the records of any.
TEST_F(DayFilesTest, RemovingWithRecipientsGivenMatchesOnlyThatItem) {
    // All four records share time and message, so only the recipients can tell them apart.
    const QByteArray plain = record("08:00", "X");
    const QByteArray emptyThird = "\"08:00\",\"X\",\"\"\r\n";
    const QByteArray dana = item("08:00", "X", "DANA");
    const QByteArray both = item("08:00", "X", "DANA;BEN");
    const struct {
        const char* name;
        // No value means that recipients are not looked at, while an empty text asks for records
        // that name nobody, in either of their two forms. Names are compared as a whole: DANA does
        // not match DANA;BEN, and BEN matches neither.
        std::optional<QString> recipients;
        QByteArray left;
    } cases[] = {
        {"one name", QStringLiteral("DANA"), plain + emptyThird + both},
        {"two names", QStringLiteral("DANA;BEN"), plain + emptyThird + dana},
        {"nobody", QString(), dana + both},
        {"a name no record has", QStringLiteral("BEN"), plain + emptyThird + dana + both},
        {"any recipients", std::nullopt, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Written anew for each case, since the one before has removed records.
        write("20260105.pdt", plain + emptyThird + dana + both);
        files.RemoveItem(day, QStringLiteral("08:00"), QStringLiteral("X"),
                         DayFiles::Unmatched::Rewrite, c.recipients);
        EXPECT_EQ(read("20260105.pdt"), c.left);
    }
}

// A replaced record keeps its own names unless new ones are given; old
// names given pick the record to replace.
TEST_F(DayFilesTest, ReplacingKeepsEachRecordsRecipientsUnlessNewOnesAreGiven) {
    const QString time = QStringLiteral("08:00"), message = QStringLiteral("X");
    write("20260105.pdt", record("08:00", "X") + item("08:00", "X", "DANA"));
    // No recipients are given, so both records match, and each takes the new time and message but
    // keeps its own third field.
    files.ReplaceItem(day, time, message, QStringLiteral("09:00"), QStringLiteral("Y"));
    EXPECT_EQ(read("20260105.pdt"), record("09:00", "Y") + item("09:00", "Y", "DANA"));

    // Of the last two arguments the first picks the record and the second gives its new names. The
    // record without names has the same time and message but stays as it is.
    files.ReplaceItem(day, QStringLiteral("09:00"), QStringLiteral("Y"), time, message,
                      QStringLiteral("DANA"), QStringLiteral("BEN;NIGHT SHIFT"));
    EXPECT_EQ(read("20260105.pdt"), record("09:00", "Y") + item("08:00", "X", "BEN;NIGHT SHIFT"));

    // New names of nobody make it the default recipient's two-field record again.
    files.ReplaceItem(day, time, message, time, message, std::nullopt, QString());
    EXPECT_EQ(read("20260105.pdt"), record("09:00", "Y") + record("08:00", "X"));
}
