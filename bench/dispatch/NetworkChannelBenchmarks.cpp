// The wall time of one page through the carrier's servers on this machine
// over the real network channels: WCTP over HTTPS (a TLS handshake, the post
// and the answer; the first page of a run also reads the system's trusted
// certificates, in a thread, as the CA file is set) and SNPP over TCP (five
// lines each way). Neither protocol asks the program to wait: all of it is
// the program's, the TLS library's and the loopback's own cost. Also the
// longest time the event loop went without running while a page was sent
// (a 10 ms timer's largest gap): what a window would feel. Run by hand.
#include "bench/dispatch/CountedBoxes.h"
#include "dispatch/SnppDialogue.h"
#include "dispatch/WctpDialogue.h"
#include "platform/MessageBoxes.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "settings/SettingsState.h"
#include "tests/support/LocalSnppServer.h"
#include "tests/support/LocalWctpServer.h"
#include "tests/support/TestCertificates.h"

#include <QElapsedTimer>
#include <QTimer>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// Pages through the channel `iterations` times, one dialogue for the run as
// the paging runtime has it; the first page's time apart from the others'.
template <typename Dialogue> void runPages(benchmark::State& state, SettingsState& settings) {
    SystemClock clock;
    CountedBoxes boxes;
    QtMousePointer pointer;
    Dialogue dialogue(settings, clock, boxes, pointer);
    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QTimer ticks;
    ticks.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticks, &QTimer::timeout,
                     [&] { longestGap = std::max(longestGap, sinceTick.restart()); });
    double first = 0;
    double later = 0;
    int pages = 0;
    for (auto _ : state) {
        sinceTick.start();
        ticks.start(10);
        const auto before = std::chrono::steady_clock::now();
        const PageAttempt attempt = dialogue.SendPage(QStringLiteral("HI 5 A"));
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        ticks.stop();
        if (attempt.failed())
            state.SkipWithError(attempt.detail.toStdString().c_str());
        state.SetIterationTime(wall);
        (pages == 0 ? first : later) += wall;
        ++pages;
    }
    state.counters["first_page_s"] = first;
    state.counters["later_pages_s"] = pages > 1 ? later / (pages - 1) : 0;
    state.counters["longest_loop_gap_ms"] = double(longestGap);
}

void BM_WctpOverHttps(benchmark::State& state) {
    LocalWctpServer server;
    SettingsState settings;
    settings.Delivery.wctpUrl = server.url();
    settings.Delivery.wctpSender = QStringLiteral("bench");
    settings.Delivery.wctpRecipient = QStringLiteral("5551234");
    settings.Delivery.wctpCaFile = TestCertificates::shared().caFile();
    runPages<WctpDialogue>(state, settings);
}
BENCHMARK(BM_WctpOverHttps)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SnppOverTcp(benchmark::State& state) {
    LocalSnppServer server;
    SettingsState settings;
    settings.Delivery.snppHost = QStringLiteral("127.0.0.1");
    settings.Delivery.snppPort = server.port();
    settings.Delivery.snppPagerId = QStringLiteral("5551234");
    runPages<SnppDialogue>(state, settings);
}
BENCHMARK(BM_SnppOverTcp)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
