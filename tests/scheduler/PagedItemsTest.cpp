#include "tests/support/QtPrinters.h"
// The record of what the schedule paged, by date, in a real folder.
#include "scheduler/PagedItems.h"

#include "schedule/RowList.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Found by gtest beside the row's type.
static void PrintTo(const PagedItems::Row& row, std::ostream* out) {
    *out << row.date.toString(Qt::ISODate).toStdString() << ' ' << row.time.toStdString() << ' '
         << row.message.toStdString() << " retry " << row.retry << " at "
         << row.retryAt.toString(Qt::ISODate).toStdString()
         << (row.interrupted ? " interrupted" : "");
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

// Two equal pages (the same item in two day files of the date), both to be
// tried again at the same moment: each retry changes its own row, so after
// one try of each neither is due any more.
TEST(PagedItems, EachOfTwoEqualRowsKeepsItsOwnRetry) {
    QTemporaryDir folder;
    const QDateTime noon(Tenth, QTime(12, 5));
    const PagedItems::Row twin{Tenth, "12:00", "TWIN", 2, noon};
    PagedItems paged(folder.path());
    paged.add(twin);
    paged.add(twin);
    for (int tried = 0; tried < 2; ++tried) {
        const std::optional<PagedItems::Row> due = paged.retryDue(noon);
        ASSERT_EQ(due, twin) << "try " << tried;
        paged.setRetry(*due, 3, noon.addSecs(300));
    }
    EXPECT_EQ(paged.retryDue(noon), std::nullopt);

    PagedItems again(folder.path());
    again.load(Tenth);
    const PagedItems::Row third{Tenth, "12:00", "TWIN", 3, noon.addSecs(300)};
    EXPECT_EQ(again.pagedOn(Tenth), (QList<PagedItems::Row>{third, third}));
}

// A page is kept from its start with a mark that it is under way: a run
// that ends during it (nothing ends the page) leaves the mark, and the next
// start reads the page as interrupted. The page's end puts its outcome in
// place of the mark, or takes the mark away for a page that never began.
TEST(PagedItems, APageUnderWayIsKeptWithItsMarkUntilItEnds) {
    QTemporaryDir folder;
    const PagedItems::Row row{Tenth, "09:00", "HI"};
    {
        PagedItems paged(folder.path());
        paged.begin(row);
        paged.end(std::nullopt); // refused at once: busy
        EXPECT_TRUE(paged.pagedOn(Tenth).isEmpty());
        const PagedItems::Row failed{Tenth, "09:00", "HI", 2, QDateTime(Tenth, QTime(9, 5))};
        paged.begin(row);
        paged.end(failed);
        EXPECT_EQ(paged.pagedOn(Tenth), QList<PagedItems::Row>{failed});
        paged.begin({Tenth, "10:00", "CUT SHORT"}); // the program ends here
    }
    const QByteArray record = [&] {
        QFile file(QDir(folder.path()).filePath(PagedItems::FileName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    EXPECT_EQ(record.count("\"sending\":true"), 1) << record.constData();

    PagedItems again(folder.path());
    again.load(Tenth);
    PagedItems::Row cut{Tenth, "10:00", "CUT SHORT"};
    cut.interrupted = true;
    ASSERT_EQ(again.pagedOn(Tenth).size(), 2);
    EXPECT_EQ(again.pagedOn(Tenth).at(1), cut);
    again.settleInterrupted(cut, false);
    cut.interrupted = false;
    EXPECT_EQ(again.pagedOn(Tenth).at(1), cut);

    PagedItems third(folder.path());
    third.load(Tenth);
    EXPECT_EQ(third.pagedOn(Tenth).at(1), cut) << "settled for good";
    third.settleInterrupted(cut, true); // not interrupted: nothing to forget
    EXPECT_EQ(third.pagedOn(Tenth).size(), 2);
}

// A record written by hand (or under other settings) that asks for more
// tries than the settings allow is held to them: a try beyond the last the
// settings give is never made, none at all with retries off, and three
// equal rows are three pages, each with no more tries than one page has.
TEST(PagedItems, RetriesKeptAreHeldToTheSettings) {
    const QDateTime nine(Tenth, QTime(9, 0));
    QByteArray record;
    for (int copy = 0; copy < 3; ++copy)
        record += "{\"date\":\"2026-03-10\",\"time\":\"08:00\",\"message\":\"TWIN\","
                  "\"retry\":2,\"retryAt\":\"2026-03-10T08:05:00.000Z\"}\n";
    record += "{\"date\":\"2026-03-10\",\"time\":\"08:30\",\"message\":\"GREEDY\","
              "\"retry\":999999,\"retryAt\":\"2026-03-10T08:35:00.000Z\"}\n";
    for (const int retries : {0, 2}) {
        SCOPED_TRACE(retries);
        QTemporaryDir folder;
        {
            QFile file(QDir(folder.path()).filePath(PagedItems::FileName));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(record);
        }
        PagedItems paged(folder.path());
        paged.load(Tenth);
        FakeClock clock(Tenth, 9 * 3600);
        FakeTimer Timer1;
        RowList dayList;
        PendingCursor cursor;
        QStringList pages;
        ScheduleTimer schedule(
            cursor, dayList, clock, Timer1,
            ScheduleTimer::Window{
                [] { return Tenth; }, [](const QDate&) {},
                [&](const QString& message, const PageRequest& request) {
                    pages.append(
                        message + u' ' + QString::number(request.attempt) + u' ' +
                        QTime(0, 0).addSecs(clock.timeOfDaySeconds()).toString(u"hh:mm:ss"));
                    return PageAttempt::Outcome::NoAnswer;
                }},
            &paged);
        schedule.setRetries(retries, 5);
        schedule.start();
        for (int second = 0; second < 3600; ++second) {
            clock.advance(1);
            Timer1.tick();
        }
        const QStringList expected =
            retries == 0 ? QStringList{}
                         : QStringList{"TWIN 2 09:00:01", "TWIN 2 09:00:02", "TWIN 2 09:00:03",
                                       "TWIN 3 09:05:01", "TWIN 3 09:05:02", "TWIN 3 09:05:03"};
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(paged.nextRetry(), std::nullopt);
    }
}

} // namespace
// A damaged record is told once, naming the file, kept aside under one name
// and written afresh from the rows it held: every row read stays paged, so a
// clock set back pages none of them again, and the next start says nothing.
TEST(PagedItems, ADamagedRecordIsToldKeptAsideAndTheRowsReadStay) {
    const QByteArray nine = R"({"date":"2026-03-10","time":"09:00","message":"NINE"})";
    const QByteArray ten = R"({"date":"2026-03-10","time":"10:00","message":"TEN"})";
    const PagedItems::Row nineRow{Tenth, "09:00", "NINE"};
    const PagedItems::Row tenRow{Tenth, "10:00", "TEN"};
    struct Case {
        const char* name;
        QByteArray bytes;
        QList<PagedItems::Row> kept;
        const char* told; // a part of the notice
    };
    const QList<Case> cases = {
        {"garbage between rows",
         nine + "\n\x01\xff garbage\n" + ten + '\n',
         {nineRow, tenRow},
         "1 lines are no record of a page"},
        {"a last line cut off", nine + '\n' + ten.left(20), {nineRow}, "its last line is cut off"},
        {"empty", QByteArray(), {}, "it is empty"},
        {"a line longer than the program writes",
         nine + '\n' + QByteArray(PagedItems::LongestLine + 10, 'x') + '\n' + ten + '\n',
         {nineRow, tenRow},
         "1 lines longer than"},
        {"a retry no setting allows",
         R"({"date":"2026-03-10","time":"09:00","message":"NINE","retry":999999,)"
         R"("retryAt":"2026-03-10T09:05:00.000Z"})"
         "\n",
         {nineRow},
         "beyond the 10 retries"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir folder;
        const QString path = QDir(folder.path()).filePath(PagedItems::FileName);
        const QString aside = path + QStringLiteral(".damaged");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        QFile older(aside); // a copy from an earlier start is replaced, not added to
        ASSERT_TRUE(older.open(QIODevice::WriteOnly));
        older.close();

        QStringList told;
        const auto tell = [&told](const QString& text) { told.append(text); };
        PagedItems paged(folder.path(), {}, tell);
        paged.load(Tenth);
        EXPECT_EQ(paged.pagedOn(Tenth), c.kept);
        EXPECT_EQ(paged.retryDue(QDateTime(Tenth.addDays(1), QTime(0, 0))), std::nullopt);
        ASSERT_EQ(told.size(), 1);
        EXPECT_TRUE(told[0].contains(path)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(aside)) << told[0].toStdString();
        EXPECT_TRUE(told[0].contains(QLatin1String(c.told))) << told[0].toStdString();
        ASSERT_TRUE(older.open(QIODevice::ReadOnly));
        EXPECT_EQ(older.size(), c.bytes.size());
        older.close();
        EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), c.kept.isEmpty() ? 1 : 2);

        PagedItems again(folder.path(), {}, tell);
        again.load(Tenth);
        EXPECT_EQ(again.pagedOn(Tenth), c.kept);
        EXPECT_EQ(told.size(), 1) << "told once";
    }
}

// The record's own rows, and none at all, are no damage.
TEST(PagedItems, ASoundRecordIsNotTold) {
    QTemporaryDir folder;
    QStringList told;
    {
        PagedItems paged(folder.path());
        paged.add({Tenth, "09:00", "NINE"});
        paged.add({Tenth.addDays(-20), "09:00", "OLD"}); // forgets every row of the tenth
    }
    PagedItems again(folder.path(), {}, [&told](const QString& text) { told.append(text); });
    again.load(Tenth.addDays(-20));
    again.load(Tenth);
    EXPECT_TRUE(told.isEmpty()) << told.join(u'\n').toStdString();
}
