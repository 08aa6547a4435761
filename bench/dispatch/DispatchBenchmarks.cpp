// How the modem dialogue waits: the processor time it takes while it waits
// out a silent modem's 30-second time-out, and the pause it leaves between a
// modem's "OK" and the next command. Runs the real serial layer against the
// modem simulator on a pseudo-terminal; takes about a minute. Run by hand.
#include "bench/dispatch/CountedBoxes.h"
#include "bench/dispatch/TimingSerialControl.h"
#include "dispatch/ModemDialogue.h"
#include "platform/MessageBoxes.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "platform/serial/TermiosSerialControl.h"
#include "settings/SettingsState.h"
#include "tools/ModemSimulator.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <vector>

namespace {

// Boxes that are counted, never shown, so the dialogue is not held by them.
double cpuSeconds(clockid_t clock) {
    timespec now{};
    clock_gettime(clock, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

SettingsState pagingSettings() {
    SettingsState settings;
    settings.ComPort = QStringLiteral("1");
    settings.PagingSequence = QStringLiteral("ATDT<M>");
    settings.KeyMap[0] = {QStringLiteral("Alpha"), QStringLiteral("#1")};
    settings.KeyMap[1] = {QStringLiteral("Numeric"), QStringLiteral("#2")};
    settings.KeyMap[2] = {QStringLiteral("x"), QStringLiteral("7")};
    return settings;
}

// A silent modem: SendPage waits the full 30 seconds for "OK". Reports the
// processor time of the whole process (the simulator's thread included, which
// sleeps in poll) and of the waiting thread, against the wall time.
void BM_SilentModemTimeoutCpu(benchmark::State& state) {
    for (auto _ : state) {
        ModemSimulator::Script script;
        script.silent = true;
        ModemSimulator modem(script);
        modem.start();
        TermiosSerialControl port([&](int) { return modem.devicePath(); }, QString());
        SettingsState settings = pagingSettings();
        SystemClock clock;
        CountedBoxes boxes;
        QtMousePointer pointer;
        ModemDialogue dialogue(settings, port, clock, boxes, pointer);

        const double processBefore = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID);
        const double threadBefore = cpuSeconds(CLOCK_THREAD_CPUTIME_ID);
        const auto wallBefore = std::chrono::steady_clock::now();
        const PageAttempt attempt = dialogue.SendPage(QStringLiteral("X"));
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double process = cpuSeconds(CLOCK_PROCESS_CPUTIME_ID) - processBefore;
        const double thread = cpuSeconds(CLOCK_THREAD_CPUTIME_ID) - threadBefore;

        if (attempt.outcome != PageAttempt::Outcome::NoAnswer || boxes.shown != 1)
            state.SkipWithError("the silent modem did not time out");
        state.SetIterationTime(wall);
        state.counters["wall_s"] = wall;
        state.counters["process_cpu_ms"] = process * 1000;
        state.counters["process_cpu_pct"] = 100 * process / wall;
        state.counters["thread_cpu_pct"] = 100 * thread / wall;
    }
}
BENCHMARK(BM_SilentModemTimeoutCpu)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

// A page of fifteen dial commands to a modem that answers at once: sixteen
// "OK"s, each followed by the pause before the next command (or "ATH").
void BM_PauseAfterOk(benchmark::State& state) {
    std::vector<double> pauses;
    for (auto _ : state) {
        ModemSimulator modem;
        modem.start();
        TermiosSerialControl termios([&](int) { return modem.devicePath(); }, QString());
        TimingSerialControl port(termios);
        SettingsState settings = pagingSettings();
        SystemClock clock;
        CountedBoxes boxes;
        QtMousePointer pointer;
        ModemDialogue dialogue(settings, port, clock, boxes, pointer);

        const auto wallBefore = std::chrono::steady_clock::now();
        const PageAttempt attempt =
            dialogue.SendPage(QString(15 * ModemDialogue::DialChunkLength - 2, u'X'));
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count());

        if (attempt.failed() || port.commandAt.size() != 17 || port.okTaken.size() != 16)
            state.SkipWithError("the page did not go through");
        for (qsizetype i = 0; i < port.okTaken.size() && i + 1 < port.commandAt.size(); ++i)
            pauses.push_back(
                std::chrono::duration<double>(port.commandAt[i + 1] - port.okTaken[i]).count());
    }
    if (pauses.empty())
        return;
    std::vector<double> sorted = pauses;
    std::sort(sorted.begin(), sorted.end());
    double sum = 0;
    for (const double pause : pauses)
        sum += pause;
    state.counters["pauses"] = double(pauses.size());
    state.counters["min_s"] = sorted.front();
    state.counters["median_s"] = sorted[sorted.size() / 2];
    state.counters["mean_s"] = sum / double(pauses.size());
    state.counters["max_s"] = sorted.back();
    std::fprintf(stderr, "pauses after OK (s):");
    for (const double pause : pauses)
        std::fprintf(stderr, " %.3f", pause);
    std::fprintf(stderr, "\n");
}
BENCHMARK(BM_PauseAfterOk)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
