// Loading and sorting a date's items, and editing a large day file.
#include "platform/TimeOfDay.h"
#include "schedule/DayFileNames.h"
#include "schedule/DayFiles.h"
#include "schedule/DayList.h"
#include "schedule/RecordFormat.h"
#include "schedule/RowList.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QDate kDate(2024, 3, 15);

QString randomTime(QRandomGenerator& random) {
    return QStringLiteral("%1:%2")
        .arg(random.bounded(24), 2, 10, QLatin1Char('0'))
        .arg(random.bounded(60), 2, 10, QLatin1Char('0'));
}

// Spreads `records` items over the four files of the date.
void writeDateFiles(const QString& folder, int records) {
    QRandomGenerator random(42);
    for (const ScheduleKind kind : AllScheduleKinds) {
        QByteArray bytes;
        for (int i = static_cast<int>(kind); i < records; i += 4)
            bytes += RecordFormat::encode(randomTime(random), QStringLiteral("MESSAGE %1").arg(i));
        QFile file(folder + QLatin1Char('/') + DayFileNames::forDate(kDate, kind));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write benchmark files");
    }
}

void BM_LoadAndSortDate(benchmark::State& state) {
    QTemporaryDir dir;
    writeDateFiles(dir.path(), int(state.range(0)));
    RowList list;
    for (auto _ : state) {
        DayList::LoadItemsForDate(list, dir.path(), kDate);
        benchmark::DoNotOptimize(list.count());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadAndSortDate)->Arg(10)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// n rows whose times run from late to early.
QList<RowList::Row> descendingRows(int n) {
    QList<RowList::Row> rows;
    for (int i = 0; i < n; ++i)
        rows.append({0, TimeOfDay::formatHhMm((n - i) * 86400 / (n + 1)), QStringLiteral("M")});
    return rows;
}

// The worst case of the exchange sort: every row arrives in descending order.
void BM_SortDescending(benchmark::State& state) {
    const int n = int(state.range(0));
    const QList<RowList::Row> rows = descendingRows(n);
    RowList list;
    for (auto _ : state) {
        list.assign(rows);
        DayList::SortItemsByTime(list);
    }
}
BENCHMARK(BM_SortDescending)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// For comparison: the same exchanges with both time texts converted at every comparison.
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
BENCHMARK(BM_PlainExchangeSortDescending)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond);

void BM_AppendItem(benchmark::State& state) {
    QTemporaryDir dir;
    writeDateFiles(dir.path(), 10000 * 4);
    const DayFiles files(dir.path());
    const QString name = DayFileNames::forDate(kDate, ScheduleKind::Once);
    for (auto _ : state)
        files.AppendItem(name, QStringLiteral("12:00"), QStringLiteral("APPENDED"));
}
BENCHMARK(BM_AppendItem)->Unit(benchmark::kMicrosecond);

void BM_RemoveItem(benchmark::State& state) {
    QTemporaryDir dir;
    writeDateFiles(dir.path(), 10000 * 4); // 10,000 records in each file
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
