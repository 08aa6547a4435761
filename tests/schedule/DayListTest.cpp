/*
 * Checks how the items of one date are gathered from record files into a RowList and how that list
 * is put in time order. The loading tests write files into a temporary program folder, call
 * LoadItemsForDate and compare the rows through expectRows. The sorting tests fill a RowList
 * directly and call SortItemsByTime. A simple exchange sort serves as the reference: on random
 * lists the real sort must give the same rows, including the order of equal times. Row numbers
 * start at 1 throughout.
 */
#include "schedule/DayList.h"
#include "platform/TimeOfDay.h"
#include "schedule/DayFileNames.h"
#include "schedule/RecordFormat.h"
#include "schedule/RowList.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Holds Latin-1 literals as bare pointers and owns nothing, so a table of expected rows stays
// short. expectRows converts them to QString.
struct Expected {
    short icon;
    const char* time;
    const char* message;
};

void expectRows(const RowList& list, std::initializer_list<Expected> expected) {
    // A failed ASSERT leaves this helper but not the calling test. It comes first so that the loop
    // below never asks for a row past the end.
    ASSERT_EQ(list.count(), int(expected.size()));
    int n = 1;
    for (const auto& e : expected) {
        EXPECT_EQ(list.row(n), (RowList::Row{e.icon, QString::fromLatin1(e.time),
                                             QString::fromLatin1(e.message)}))
            << "row " << n;
        ++n;
    }
}

void writeRecords(const TempFolders& folders, const QString& name,
                  std::initializer_list<std::pair<const char*, const char*>> records) {
    // The records are joined without a separator because encode ends each one with its own line
    // end. They keep the order given, so a test can store them unsorted.
    QByteArray bytes;
    for (const auto& [time, message] : records)
        bytes += RecordFormat::encode(QString::fromLatin1(time), QString::fromLatin1(message));
    TempFolders::writeFile(folders.programFolder() + QLatin1Char('/') + name, bytes);
}

// The plain exchange sort the day list has always used, converting both texts at every comparison.
void plainExchangeSort(RowList& list) {
    // Rows are numbered 1 to n, so i stops at n - 1 and j runs up to n itself. With no rows or one
    // row neither loop does anything.
    const int n = list.count();
    for (int i = 1; i <= n - 1; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (DayList::sortKey(list.text(i)) > DayList::sortKey(list.text(j)))
                list.swapRows(i, j);
}

} // namespace

TEST(DayList, GathersTheFourFilesOfADateAndSortsThem) {
    TempFolders folders;
    // 15 March 2024 is a Friday, so this date matches the weekly file Fridays.pdt as well as the
    // monthly Day_15.pdt and the yearly 0315.pdt.
    const QDate friday(2024, 3, 15);
    writeRecords(folders, QStringLiteral("20240315.pdt"), {{"09:00", "ONCE"}});
    writeRecords(folders, QStringLiteral("Fridays.pdt"), {{"07:30", "WEEKLY"}});
    writeRecords(folders, QStringLiteral("Day_15.pdt"), {{"12:00", "MONTHLY"}});
    writeRecords(folders, QStringLiteral("0315.pdt"), {{"08:00", "YEARLY"}});
    // Temp.pdt and the file of the next day hold the earliest times here. If either were read, its
    // row would come first and the count would be wrong.
    writeRecords(folders, QStringLiteral("Temp.pdt"), {{"06:00", "STALE"}});
    writeRecords(folders, QStringLiteral("20240316.pdt"), {{"05:00", "OTHER DAY"}});

    RowList list;
    // A row left from before shows that loading replaces the contents of the list and does not add
    // to them.
    list.add(0, QStringLiteral("old"), QStringLiteral("row"));
    DayList::LoadItemsForDate(list, folders.programFolder(), friday);
    // The icon tells which file a row came from: 0 for the single date, 1 for the weekday, 2 for
    // the day of the month and 3 for the day of the year.
    expectRows(list, {{1, "07:30", "WEEKLY"},
                      {3, "08:00", "YEARLY"},
                      {0, "09:00", "ONCE"},
                      {2, "12:00", "MONTHLY"}});

    // No file written above belongs to Thursday the 14th, so the four rows of the previous load
    // must vanish too.
    DayList::LoadItemsForDate(list, folders.programFolder(), QDate(2024, 3, 14));
    EXPECT_EQ(list.count(), 0);
}

TEST(DayList, OnceTimesAreShownAsHhMmOtherKindsAsStored) {
    TempFolders folders;
    const QDate date(2026, 1, 5);
    // The records are out of order and one is stored twice; both copies must show. "8:30 PM"
    // becomes 20:30, while "soon" is no time, keeps its text and goes last.
    writeRecords(folders, DayFileNames::forDate(date, ScheduleKind::Once),
                 {{"8:30 PM", "A"}, {"8:30", "B"}, {"soon", "C"}, {"8:30", "B"}});
    // The weekly "8:15" keeps its single-digit hour in the list, yet sorts before 08:30 because
    // the order follows the time and not the characters.
    writeRecords(folders, DayFileNames::forDate(date, ScheduleKind::Weekly), {{"8:15", "D"}});
    RowList list;
    DayList::LoadItemsForDate(list, folders.programFolder(), date);
    expectRows(list, {{1, "8:15", "D"},
                      {0, "08:30", "B"},
                      {0, "08:30", "B"},
                      {0, "20:30", "A"},
                      {0, "soon", "C"}});
}

TEST(DayList, ARecordCutOffAtTheEndOfAFileShowsNoRow) {
    TempFolders folders;
    const QDate date(2026, 1, 5);
    const QString folder = folders.programFolder() + QLatin1Char('/');
    TempFolders::writeFile(folder + DayFileNames::forDate(date, ScheduleKind::Once),
                           "\"09:00\",\"A\"\r\n\"08:30\",");
    // A whole line that ends after the comma is an item with an empty message.
    TempFolders::writeFile(folder + DayFileNames::forDate(date, ScheduleKind::Weekly),
                           "\"07:00\",\r\n\"10:00\",\"B\"\r\n\"11:00\"");
    RowList list;
    DayList::LoadItemsForDate(list, folders.programFolder(), date);
    // Five records are begun but three rows appear. The file ends right after the comma of "08:30"
    // and right after the first field of "11:00", so neither counts as an item.
    expectRows(list, {{1, "07:00", ""}, {0, "09:00", "A"}, {1, "10:00", "B"}});
}

TEST(DayList, EqualTimesAreOrderedByTheExchangesOnly) {
    const struct {
        std::initializer_list<Expected> loaded;
        // In the first case A and B tie at 09:00 and C is 08:00. Position 1 is exchanged with
        // position 3, giving C, B, A, and the tie between B and A then causes no further exchange.
        // A stable sort would give C, A, B.
        std::initializer_list<Expected> sorted;
    } cases[] = {
        {{{0, "09:00", "A"}, {1, "09:00", "B"}, {2, "08:00", "C"}},
         {{2, "08:00", "C"}, {1, "09:00", "B"}, {0, "09:00", "A"}}},
        {{{0, "03:00", "X"}, {0, "01:00", "Y"}, {0, "02:00", "Z"}},
         {{0, "01:00", "Y"}, {0, "02:00", "Z"}, {0, "03:00", "X"}}},
        {{{0, "05:00", "ONLY"}}, {{0, "05:00", "ONLY"}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        RowList list;
        for (const auto& row : c.loaded)
            list.add(row.icon, QString::fromLatin1(row.time), QString::fromLatin1(row.message));
        DayList::SortItemsByTime(list);
        expectRows(list, c.sorted);
    }
}

TEST(DayList, SortKeepsTheSelectedPosition) {
    RowList list;
    list.add(0, QStringLiteral("09:00"), QStringLiteral("A"));
    list.add(0, QStringLiteral("08:00"), QStringLiteral("B"));
    // The selection is a position and does not follow its row: B is selected at position 2, and
    // after the sort that position holds A.
    list.setSelected(2);
    DayList::SortItemsByTime(list);
    EXPECT_EQ(list.selected(), 2);
    EXPECT_EQ(list.text(1), QStringLiteral("08:00"));
}

TEST(DayList, SortKeyIsTheTimeOfDayOrTwentyFourHours) {
    // "hh:mm" texts take a short way; it must agree with the time parser.
    for (const char* text : {"00:00", "08:30", "23:59", "24:00", "23:60", "0a:00", "08-30", "8:30",
                             " 08:30", "08:30 PM", "12:00 AM", "later", ""}) {
        const QString time = QString::fromLatin1(text);
        // A text the parser rejects counts as 24 * 3600 = 86400, one more than the last second of
        // a day, so it sorts after every real time.
        EXPECT_EQ(DayList::sortKey(time), TimeOfDay::secondsOfTimeText(time).value_or(24 * 3600))
            << text;
    }
    // Fixed numbers are needed beside the comparison above, which would also pass if the key and
    // the parser were wrong in the same way. 08:30 is 28800 + 1800 = 30600.
    EXPECT_EQ(DayList::sortKey(QStringLiteral("08:30")), 8 * 3600 + 30 * 60);
    EXPECT_EQ(DayList::sortKey(QStringLiteral("24:00")), 24 * 3600);
}

TEST(DayList, FastSortGivesExactlyThePlainExchangeOrder) {
    // Texts of equal times written differently, and texts that are no time of
    // day (sorted as 24:00), so that equal keys are common.
    const QStringList texts = {
        QStringLiteral("08:30"),   QStringLiteral("8:30"),    QStringLiteral("8:30 AM"),
        QStringLiteral("07:05"),   QStringLiteral("7:05:59"), QStringLiteral("20:30"),
        QStringLiteral("8:30 PM"), QStringLiteral("00:00"),   QStringLiteral("23:59"),
        QStringLiteral("later"),   QStringLiteral(""),        QStringLiteral("24:00"),
        QStringLiteral("7:5"),     QStringLiteral("25:00"),   QStringLiteral("0830")};
    // The fixed seed gives the same lists on every run, so the round number in a failure message
    // is enough to find the list again.
    QRandomGenerator random(20261215);
    for (int round = 0; round < 2000; ++round) {
        // The upper bound is excluded: lists have 1 to 59 rows, and span below runs from 1 to 7.
        const int n = int(random.bounded(1, 60));
        const int first = int(random.bounded(texts.size()));
        const int span = int(random.bounded(1, 8));
        RowList fast;
        RowList plain;
        for (int i = 0; i < n; ++i) {
            // Each list draws from a few neighbouring texts, wrapping at the end of the table.
            // With first 13 and span 4 the 15 texts give indexes 13, 14, 0 and 1. A span of 1
            // gives every row the same key.
            const QString& time = texts[(first + int(random.bounded(span))) % texts.size()];
            // The load position as message makes each row distinct. Without it, two rows of equal
            // time and icon could trade places unnoticed.
            const QString message = QString::number(i);
            const short icon = short(random.bounded(4));
            fast.add(icon, time, message);
            plain.add(icon, time, message);
        }
        // Runs from 0 to n, so the value before the first row is tried as well as each row's
        // position.
        const int selected = int(random.bounded(n + 1));
        fast.setSelected(selected);
        DayList::SortItemsByTime(fast);
        plainExchangeSort(plain);
        ASSERT_EQ(fast.rows(), plain.rows()) << "round " << round;
        EXPECT_EQ(fast.selected(), selected);
    }
}
