// What a start costs that catches up a month not running: the items of 31
// dates read from their day files (DueItems::between, at most 31 days back),
// each date with `records` items spread over its four kinds of file.
#include "platform/TimeOfDay.h"
#include "schedule/DayFileNames.h"
#include "schedule/RecordFormat.h"
#include "scheduler/DueItems.h"

#include <QFile>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

const QDate kFirst(2026, 3, 1);

// Each of the 31 dates gets `records` items, a quarter in each kind of file;
// a weekly, monthly or yearly file shared by several dates is written once.
void writeMonth(const QString& folder, int records) {
    QRandomGenerator random(7);
    QSet<QString> written;
    for (int day = 0; day < 31; ++day) {
        const QDate date = kFirst.addDays(day);
        for (const ScheduleKind kind : AllScheduleKinds) {
            const QString name = DayFileNames::forDate(date, kind);
            if (written.contains(name))
                continue;
            written.insert(name);
            QByteArray bytes;
            for (int i = 0; i < records / 4; ++i)
                bytes +=
                    RecordFormat::encode(TimeOfDay::formatHhMm(int(random.bounded(24 * 60)) * 60),
                                         QStringLiteral("MESSAGE %1").arg(i));
            QFile file(folder + QLatin1Char('/') + name);
            if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
                qFatal("cannot write benchmark files");
        }
    }
}

void BM_CatchUpAMonth(benchmark::State& state) {
    QTemporaryDir dir;
    writeMonth(dir.path(), int(state.range(0)));
    const QDateTime after = kFirst.startOfDay();
    const QDateTime until = kFirst.addDays(31).startOfDay().addSecs(-1);
    qsizetype found = 0;
    for (auto _ : state) {
        const QList<DueItem> items = DueItems::between(dir.path(), after, until);
        found = items.size();
        benchmark::DoNotOptimize(found);
    }
    state.counters["items"] = double(found);
    state.SetItemsProcessed(state.iterations() * found);
}
BENCHMARK(BM_CatchUpAMonth)->Arg(40)->Arg(400)->Arg(4000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
