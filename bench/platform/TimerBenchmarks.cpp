// How late the schedule timer's ticks come: the precise timer the program
// uses against a default (coarse) QTimer. Each run lets a repeating timer
// tick a number of times and reports, against the ideal times start + k *
// interval, the mean and largest lateness of a tick and the drift of the
// last one. A tick late by a whole interval would let a page start a second
// late; the precise timer keeps its phase.
#include "platform/QtTimer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <vector>

namespace {

constexpr int IntervalMs = 200;
constexpr int Ticks = 25;

struct Lateness {
    double meanMs = 0;
    double maxMs = 0;
    double lastMs = 0;
};

// Runs the event loop until `ticks` ticks arrived; `start` is called once to
// switch the timer on, `stop` to switch it off.
template <typename Start, typename Stop>
Lateness measure(Start start, Stop stop, std::function<void(std::function<void()>)> onTick) {
    QElapsedTimer clock;
    std::vector<double> at;
    QEventLoop loop;
    onTick([&] {
        at.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (int(at.size()) == Ticks) {
            stop();
            loop.quit();
        }
    });
    clock.start();
    start();
    loop.exec();
    Lateness result;
    for (int k = 0; k < Ticks; ++k) {
        const double late = at[std::size_t(k)] - double((k + 1) * IntervalMs);
        result.meanMs += late / Ticks;
        result.maxMs = std::max(result.maxMs, late);
    }
    result.lastMs = at.back() - double(Ticks * IntervalMs);
    return result;
}

void report(benchmark::State& state, const Lateness& lateness) {
    state.counters["mean_late_ms"] = lateness.meanMs;
    state.counters["max_late_ms"] = lateness.maxMs;
    state.counters["last_tick_drift_ms"] = lateness.lastMs;
}

void BM_PreciseQtTimer(benchmark::State& state) {
    for (auto _ : state) {
        QtTimer timer(IntervalMs);
        report(state, measure([&] { timer.setEnabled(true); }, [&] { timer.setEnabled(false); },
                              [&](std::function<void()> tick) { timer.setTimerHandler(tick); }));
    }
}
BENCHMARK(BM_PreciseQtTimer)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_CoarseQTimer(benchmark::State& state) {
    for (auto _ : state) {
        QTimer timer;
        timer.setInterval(IntervalMs);
        report(state, measure([&] { timer.start(); }, [&] { timer.stop(); },
                              [&](std::function<void()> tick) {
                                  QObject::connect(&timer, &QTimer::timeout, tick);
                              }));
    }
}
BENCHMARK(BM_CoarseQTimer)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
