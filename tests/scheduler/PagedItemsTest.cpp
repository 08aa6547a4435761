#include "QtPrinters.h"
// The record of what the schedule paged, by date, in a real folder.
#include "scheduler/PagedItems.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Found by gtest beside the row's type.
static void PrintTo(const PagedItems::Row& row, std::ostream* out) {
    *out << row.date.toString(Qt::ISODate).toStdString() << ' ' << row.time.toStdString() << ' '
         << row.message.toStdString();
}

namespace {

const QDate Tenth(2026, 3, 10);

// A start reads what an earlier run paged. Only the days within a week of
// the clock's date are kept, on either side of it (a clock set back over
// midnight still knows the later date's pages).
TEST(PagedItems, ARestartReadsWhatWasPagedAndForgetsDaysFarFromTheClocksDate) {
    QTemporaryDir folder;
    const QString stateFolder = folder.filePath(QStringLiteral("state"));
    const PagedItems::Row early{Tenth.addDays(-8), "08:00", "LONG AGO"};
    const PagedItems::Row week{Tenth.addDays(-6), "08:00", "SIX DAYS AGO"};
    const PagedItems::Row first{Tenth, "09:00", "SAME"};
    const PagedItems::Row second{Tenth, "09:00", "SAME"};
    const PagedItems::Row tomorrow{Tenth.addDays(1), "00:00", "TOMORROW"};
    {
        PagedItems paged(stateFolder);
        paged.load(early.date); // no file yet: nothing paged
        EXPECT_TRUE(paged.pagedOn(early.date).isEmpty());
        for (const PagedItems::Row& row : {early, week, first, second, tomorrow})
            paged.add(row);
        EXPECT_FALSE(paged.failureReported());
    }
    EXPECT_TRUE(QFile::exists(QDir(stateFolder).filePath(PagedItems::FileName)));

    PagedItems again(stateFolder);
    again.load(Tenth);
    EXPECT_TRUE(again.pagedOn(early.date).isEmpty());
    EXPECT_EQ(again.pagedOn(week.date), QList<PagedItems::Row>{week});
    EXPECT_EQ(again.pagedOn(Tenth), (QList<PagedItems::Row>{first, second}));
    EXPECT_EQ(again.pagedOn(tomorrow.date), QList<PagedItems::Row>{tomorrow});

    again.load(Tenth.addDays(2));
    EXPECT_TRUE(again.pagedOn(week.date).isEmpty());
    EXPECT_EQ(again.pagedOn(Tenth).size(), 2);
}

// A page to be tried again keeps its next try and moment across a restart;
// the earliest due comes first, and an ended retry is gone after the next.
TEST(PagedItems, RetriesOutliveARestart) {
    QTemporaryDir folder;
    const QDateTime nine(Tenth, QTime(9, 0));
    PagedItems::Row later{Tenth, "08:00", "LATER", 2, nine.addSecs(600)};
    PagedItems::Row sooner{Tenth, "08:30", "SOONER", 3, nine.addSecs(300)};
    {
        PagedItems paged(folder.path());
        paged.add(later);
        paged.add(sooner);
        paged.add({Tenth, "08:40", "SENT"});
    }
    PagedItems again(folder.path());
    again.load(Tenth);
    EXPECT_EQ(again.retryDue(nine), std::nullopt);
    EXPECT_EQ(again.retryDue(nine.addSecs(900)), sooner);
    again.setRetry(sooner, 0);

    PagedItems third(folder.path());
    third.load(Tenth);
    EXPECT_EQ(third.retryDue(nine.addSecs(900)), later);
    EXPECT_EQ(third.pagedOn(Tenth).size(), 3) << "an ended retry is still a page";
}

// Where the record cannot be written the rows stay in memory, so the run
// still pages nothing twice, and the failure is reported once.
TEST(PagedItems, ARecordThatCannotBeWrittenIsKeptInMemoryAndReportedOnce) {
    QTemporaryDir folder;
    const QString blocker = folder.filePath(QStringLiteral("state"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)); // a file where the folder should be
    file.close();
    QStringList reports;
    PagedItems paged(blocker + QStringLiteral("/tamsel"),
                     [&reports](const QString& text) { reports.append(text); });
    paged.load(Tenth);
    paged.add({Tenth, "09:00", "A"});
    paged.add({Tenth, "10:00", "B"});
    EXPECT_EQ(paged.pagedOn(Tenth).size(), 2);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_TRUE(reports[0].contains(blocker)) << reports[0].toStdString();
    EXPECT_TRUE(paged.failureReported());
}

} // namespace
