// Loading and sorting a date's items, and editing a large day file.
//
// LoadAndSortDate is the day list's load as the program runs it; ParseFloor
// reads the same files into plain C++ strings, the least a load can cost;
// ExchangeSortBefore is the load followed by the quadratic exchange sort the
// program used before ExchangeOrder, for comparison.
#include "platform/TimeOfDay.h"
#include "schedule/DayFileNames.h"
#include "schedule/DayFiles.h"
#include "schedule/DayList.h"
#include "schedule/RecordFormat.h"
#include "schedule/RecordReader.h"
#include "schedule/RowList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>

namespace {

const QDate kDate(2024, 3, 15);

enum Order { Random = 0, Descending = 1 };

// Writes `records` items for the date, a quarter in each of its four files,
// their times random or running from late to early in load order.
void writeDateFiles(const QString& folder, int records, Order order) {
    QRandomGenerator random(42);
    int index = 0;
    for (const ScheduleKind kind : AllScheduleKinds) {
        const int end = records * (static_cast<int>(kind) + 1) / 4;
        QByteArray bytes;
        for (; index < end; ++index) {
            const int seconds = order == Random ? int(random.bounded(24 * 60)) * 60
                                                : (records - index) * 86400 / (records + 1);
            bytes += RecordFormat::encode(TimeOfDay::formatHhMm(seconds),
                                          QStringLiteral("MESSAGE %1").arg(index));
        }
        QFile file(folder + QLatin1Char('/') + DayFileNames::forDate(kDate, kind));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write benchmark files");
    }
}

void setLabel(benchmark::State& state) {
    state.SetLabel(state.range(1) == Random ? "random" : "descending");
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_LoadAndSortDate(benchmark::State& state) {
    QTemporaryDir dir;
    writeDateFiles(dir.path(), int(state.range(0)), Order(state.range(1)));
    RowList list;
    for (auto _ : state) {
        DayList::LoadItemsForDate(list, dir.path(), kDate);
        benchmark::DoNotOptimize(list.count());
    }
    if (list.count() != state.range(0))
        state.SkipWithError("rows lost");
    setLabel(state);
}
BENCHMARK(BM_LoadAndSortDate)
    ->ArgsProduct({{10, 1000, 10000, 80000, 240000}, {Random, Descending}})
    ->Unit(benchmark::kMillisecond);

// The floor: the same files read and split into two std::string fields per record.
void BM_ParseFloor(benchmark::State& state) {
    QTemporaryDir dir;
    writeDateFiles(dir.path(), int(state.range(0)), Order(state.range(1)));
    for (auto _ : state) {
        std::vector<std::pair<std::string, std::string>> records;
        for (const ScheduleKind kind : AllScheduleKinds) {
            QFile file(dir.path() + QLatin1Char('/') + DayFileNames::forDate(kDate, kind));
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = file.readAll();
            const char* p = bytes.constData();
            const char* end = p + bytes.size();
            while (p < end) {
                const char* q1 = static_cast<const char*>(memchr(p + 1, '"', size_t(end - p - 1)));
                const char* q2 =
                    static_cast<const char*>(memchr(q1 + 3, '"', size_t(end - q1 - 3)));
                records.emplace_back(std::string(p + 1, q1), std::string(q1 + 3, q2));
                p = q2 + 3;
            }
        }
        benchmark::DoNotOptimize(records.data());
        if (int(records.size()) != state.range(0))
            state.SkipWithError("records lost");
    }
    setLabel(state);
}
BENCHMARK(BM_ParseFloor)
    ->ArgsProduct({{10, 1000, 10000, 80000, 240000}, {Random, Descending}})
    ->Unit(benchmark::kMillisecond);

// Before: the load, then the exchanges played one by one on (key, row) pairs.
void loadWithExchangeSort(RowList& dayList, const QString& folder) {
    QList<RowList::Row> rows;
    for (const ScheduleKind kind : AllScheduleKinds) {
        const QString path = folder + QLatin1Char('/') + DayFileNames::forDate(kDate, kind);
        if (!QFileInfo::exists(path))
            continue;
        RecordReader reader(path);
        while (!reader.atEnd()) {
            const auto record = reader.read();
            if (!record)
                break;
            QString time = record->first;
            if (kind == ScheduleKind::Once)
                time = TimeOfDay::normalise(time).value_or(time);
            rows.append(RowList::Row{static_cast<short>(kind), time, record->second});
        }
    }
    dayList.assign(std::move(rows));

    const int n = dayList.count();
    std::vector<int> keys(static_cast<std::size_t>(n));
    std::vector<int> order(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i) {
        keys[std::size_t(i)] = DayList::sortKey(dayList.rows()[i].text);
        order[std::size_t(i)] = i;
    }
    for (std::size_t i = 0; i + 1 < keys.size(); ++i) {
        int key = keys[i];
        int row = order[i];
        for (std::size_t j = i + 1; j < keys.size(); ++j) {
            if (key > keys[j]) {
                std::swap(key, keys[j]);
                std::swap(row, order[j]);
            }
        }
        keys[i] = key;
        order[i] = row;
    }
    QList<RowList::Row> sorted;
    sorted.reserve(n);
    for (const int row : order)
        sorted.append(dayList.rows()[row]);
    dayList.assign(std::move(sorted));
}

void BM_ExchangeSortBefore(benchmark::State& state) {
    QTemporaryDir dir;
    writeDateFiles(dir.path(), int(state.range(0)), Order(state.range(1)));
    RowList list;
    for (auto _ : state) {
        loadWithExchangeSort(list, dir.path());
        benchmark::DoNotOptimize(list.count());
    }
    // The same rows in the same order as the load of today.
    RowList now;
    DayList::LoadItemsForDate(now, dir.path(), kDate);
    if (now.rows() != list.rows())
        state.SkipWithError("the orders differ");
    setLabel(state);
}
BENCHMARK(BM_ExchangeSortBefore)
    ->Args({10000, Random})
    ->Args({10000, Descending})
    ->Unit(benchmark::kMillisecond);
// The same at 80,000 and 240,000 records, one load each (seconds apiece).
void BM_ExchangeSortBeforeLarge(benchmark::State& state) {
    BM_ExchangeSortBefore(state);
}
BENCHMARK(BM_ExchangeSortBeforeLarge)
    ->Args({80000, Random})
    ->Args({240000, Random})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// A 50 MB Once file of 2.4 million records.
void BM_LoadHugeFile(benchmark::State& state) {
    QTemporaryDir dir;
    {
        QRandomGenerator random(7);
        QFile file(dir.path() + QLatin1Char('/') +
                   DayFileNames::forDate(kDate, ScheduleKind::Once));
        if (!file.open(QIODevice::WriteOnly))
            qFatal("cannot write benchmark files");
        for (int i = 0; i < int(state.range(0)); ++i)
            file.write(RecordFormat::encode(TimeOfDay::formatHhMm(int(random.bounded(1440)) * 60),
                                            QStringLiteral("PAGE %1").arg(i % 1000)));
        state.counters["MB"] = double(file.size()) / 1e6;
    }
    RowList list;
    for (auto _ : state) {
        DayList::LoadItemsForDate(list, dir.path(), kDate);
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadHugeFile)->Arg(2400000)->Iterations(1)->Unit(benchmark::kMillisecond);

// n rows whose times run from late to early.
QList<RowList::Row> descendingRows(int n) {
    QList<RowList::Row> rows;
    for (int i = 0; i < n; ++i)
        rows.append({0, TimeOfDay::formatHhMm((n - i) * 86400 / (n + 1)), QStringLiteral("M")});
    return rows;
}

// The sort alone, rows arriving from late to early.
void BM_SortDescending(benchmark::State& state) {
    const int n = int(state.range(0));
    const QList<RowList::Row> rows = descendingRows(n);
    RowList list;
    for (auto _ : state) {
        list.assign(rows);
        DayList::SortItemsByTime(list);
    }
}
BENCHMARK(BM_SortDescending)->Arg(1000)->Arg(10000)->Arg(240000)->Unit(benchmark::kMillisecond);

// For comparison: the exchanges with both time texts converted at every comparison.
void BM_PlainExchangeSortDescending(benchmark::State& state) {
    const int n = int(state.range(0));
    const QList<RowList::Row> rows = descendingRows(n);
    RowList list;
    for (auto _ : state) {
        list.assign(rows);
        for (int i = 1; i < n; ++i)
            for (int j = i + 1; j <= n; ++j)
                if (DayList::sortKey(list.text(i)) > DayList::sortKey(list.text(j)))
                    list.swapRows(i, j);
    }
}
BENCHMARK(BM_PlainExchangeSortDescending)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_AppendItem(benchmark::State& state) {
    QTemporaryDir dir;
    writeDateFiles(dir.path(), 10000 * 4, Random);
    const DayFiles files(dir.path());
    const QString name = DayFileNames::forDate(kDate, ScheduleKind::Once);
    for (auto _ : state)
        files.AppendItem(name, QStringLiteral("12:00"), QStringLiteral("APPENDED"));
}
BENCHMARK(BM_AppendItem)->Unit(benchmark::kMicrosecond);

void BM_RemoveItem(benchmark::State& state) {
    QTemporaryDir dir;
    writeDateFiles(dir.path(), 10000 * 4, Random); // 10,000 records in each file
    const DayFiles files(dir.path());
    const QString name = DayFileNames::forDate(kDate, ScheduleKind::Once);
    for (auto _ : state) {
        files.AppendItem(name, QStringLiteral("12:00"), QStringLiteral("TO REMOVE"));
        files.RemoveItem(name, QStringLiteral("12:00"), QStringLiteral("TO REMOVE"));
    }
}
BENCHMARK(BM_RemoveItem)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
