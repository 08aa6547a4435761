/*
 * Checks which files in a schedule folder a purge deletes and what it reports about them. Each
 * test fills its own temporary folder, runs the purge with a fixed cutoff date, and compares both
 * the returned outcome and the names really left on disk. One test passes its own delete function
 * to make a single file fail.
 */
#include "schedule/Purge.h"
#include "schedule/DayFileNames.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace {

class PurgeTest : public ::testing::Test {
protected:
    void make(const QStringList& names) {
        // Every file gets the same record, so the names alone account for what is deleted and what
        // stays.
        for (const QString& name : names)
            TempFolders::writeFile(folder() + QLatin1Char('/') + name, "\"08:30\",\"A\"\r\n");
    }
    QString folder() const { return folders.programFolder(); }
    // The names left in the folder, sorted by character code; the folder's
    // edit lock, which the purge takes, aside.
    QStringList present() const {
        // Hidden files are asked for because a name with a leading dot, such as ".20240101.pdt",
        // would otherwise be left out where the platform hides it.
        QStringList names = QDir(folder()).entryList(QDir::Files | QDir::Hidden);
        names.removeAll(DayFileNames::LockFileName);
        names.sort(Qt::CaseSensitive);
        return names;
    }

    TempFolders folders;
    // The cutoff is the first date that stays: 20240314.pdt goes and 20240315.pdt is kept.
    const QDate cutoff{2024, 3, 15};
};

} // namespace

TEST_F(PurgeTest, DeletesOnlyTheOnceFilesOfEarlierDates) {
    // Beside the real dated names stand near misses: seven digits, an upper-case extension, a
    // further suffix and a leading dot. None of them may be taken for a dated file, although the
    // dates they suggest are early.
    make({"20240314.pdt", "20231231.pdt", "20240315.pdt", "20240316.pdt", "Mondays.pdt",
          "Day_1.pdt", "1225.pdt", "0101.pdt", "Temp.pdt", "2024031.pdt", "20240101.PDT",
          "20240101.pdt.bak", ".20240101.pdt"});
    const Purge::Outcome outcome = Purge::purgeBefore(folder(), cutoff);
    // The list comparison includes the order: the older date comes first although its file was
    // made second.
    EXPECT_EQ(outcome.deleted, (QStringList{"20231231.pdt", "20240314.pdt"}));
    EXPECT_TRUE(outcome.kept.isEmpty());
    EXPECT_EQ(present(), (QStringList{".20240101.pdt", "0101.pdt", "1225.pdt", "20240101.PDT",
                                      "20240101.pdt.bak", "2024031.pdt", "20240315.pdt",
                                      "20240316.pdt", "Day_1.pdt", "Mondays.pdt", "Temp.pdt"}));
}

TEST_F(PurgeTest, AnEmptyOrMissingFolderDeletesNothing) {
    EXPECT_TRUE(Purge::purgeBefore(folder(), cutoff).deleted.isEmpty());
    EXPECT_TRUE(Purge::filesBefore(folder() + QStringLiteral("/missing"), cutoff).isEmpty());
}

TEST_F(PurgeTest, AFileThatCannotBeDeletedIsKeptAndThePurgeGoesOn) {
    make({"20240101.pdt", "20240102.pdt", "20240103.pdt"});
    const auto outcome = Purge::purgeBefore(folder(), cutoff, [](const QString& path) {
        // For the middle file the && stops before QFile::remove, so the file stays and failure is
        // reported. Its place between two others shows that the purge continues after it.
        return !path.endsWith(QStringLiteral("20240102.pdt")) && QFile::remove(path);
    });
    EXPECT_EQ(outcome.deleted, (QStringList{"20240101.pdt", "20240103.pdt"}));
    EXPECT_EQ(outcome.kept, QStringList{"20240102.pdt"});
    EXPECT_EQ(present(), QStringList{"20240102.pdt"});
}
