#include "schedule/DayList.h"
#include "QtPrinters.h"
#include "TempFolders.h"
#include "schedule/DayFileNames.h"
#include "schedule/RecordFormat.h"
#include "schedule/RowList.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

struct Expected {
    short icon;
    const char* time;
    const char* message;
};

void expectRows(const RowList& list, std::initializer_list<Expected> expected) {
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
    QByteArray bytes;
    for (const auto& [time, message] : records)
        bytes += RecordFormat::encode(QString::fromLatin1(time), QString::fromLatin1(message));
    TempFolders::writeFile(folders.programFolder() + QLatin1Char('/') + name, bytes);
}

// The exchange sort exactly as described, converting both texts at every comparison.
void plainExchangeSort(RowList& list) {
    const int n = list.count();
    for (int i = 1; i <= n - 1; ++i)
        for (int j = i + 1; j <= n; ++j)
            if (DayList::sortKey(list.text(i)) > DayList::sortKey(list.text(j)))
                list.swapRows(i, j);
}

} // namespace

TEST(DayList, GathersTheFourFilesOfADateAndSortsThem) {
    TempFolders folders;
    const QDate friday(2024, 3, 15);
    writeRecords(folders, QStringLiteral("20240315.pdt"), {{"09:00", "ONCE"}});
    writeRecords(folders, QStringLiteral("Fridays.pdt"), {{"07:30", "WEEKLY"}});
    writeRecords(folders, QStringLiteral("Day_15.pdt"), {{"12:00", "MONTHLY"}});
    writeRecords(folders, QStringLiteral("0315.pdt"), {{"08:00", "YEARLY"}});
    writeRecords(folders, QStringLiteral("Temp.pdt"), {{"06:00", "STALE"}});
    writeRecords(folders, QStringLiteral("20240316.pdt"), {{"05:00", "OTHER DAY"}});

    RowList list;
    list.add(0, QStringLiteral("old"), QStringLiteral("row"));
    DayList::LoadItemsForDate(list, folders.programFolder(), friday);
    expectRows(list, {{1, "07:30", "WEEKLY"},
                      {3, "08:00", "YEARLY"},
                      {0, "09:00", "ONCE"},
                      {2, "12:00", "MONTHLY"}});

    DayList::LoadItemsForDate(list, folders.programFolder(), QDate(2024, 3, 14));
    EXPECT_EQ(list.count(), 0);
}

TEST(DayList, OnceTimesAreShownAsHhMmOtherKindsAsStored) {
    TempFolders folders;
    const QDate date(2026, 1, 5);
    writeRecords(folders, DayFileNames::forDate(date, ScheduleKind::Once),
                 {{"8:30 PM", "A"}, {"8:30", "B"}, {"soon", "C"}, {"8:30", "B"}});
    writeRecords(folders, DayFileNames::forDate(date, ScheduleKind::Weekly), {{"8:15", "D"}});
    RowList list;
    DayList::LoadItemsForDate(list, folders.programFolder(), date);
    expectRows(list, {{1, "8:15", "D"},
                      {0, "08:30", "B"},
                      {0, "08:30", "B"},
                      {0, "20:30", "A"},
                      {0, "soon", "C"}});
}

TEST(DayList, EqualTimesAreOrderedByTheExchangesOnly) {
    const struct {
        std::initializer_list<Expected> loaded;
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
    list.setSelected(2);
    DayList::SortItemsByTime(list);
    EXPECT_EQ(list.selected(), 2);
    EXPECT_EQ(list.text(1), QStringLiteral("08:00"));
}

TEST(DayList, FastSortGivesExactlyThePlainExchangeOrder) {
    QRandomGenerator random(20261215);
    for (int round = 0; round < 300; ++round) {
        const int n = int(random.bounded(1, 60));
        // Few distinct times so that equal times are common; some texts are no time at all.
        const int distinct = int(random.bounded(1, 8));
        RowList fast;
        RowList plain;
        for (int i = 0; i < n; ++i) {
            const int pick = int(random.bounded(distinct + 1));
            const QString time = pick == distinct ? QStringLiteral("later")
                                                  : QStringLiteral("%1:%2").arg(pick + 7).arg(
                                                        pick * 7 % 60, 2, 10, QLatin1Char('0'));
            const QString message = QString::number(i);
            const short icon = short(random.bounded(4));
            fast.add(icon, time, message);
            plain.add(icon, time, message);
        }
        DayList::SortItemsByTime(fast);
        plainExchangeSort(plain);
        ASSERT_EQ(fast.rows(), plain.rows()) << "round " << round;
    }
}
