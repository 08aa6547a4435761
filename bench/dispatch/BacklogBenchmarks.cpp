// A backlog through what the program pages with: many items due in the same
// minute, paged by the schedule timer's ticks through the delivery and a
// channel, beside one page of the same channel alone. The schedule's clock
// moves by the real time each page takes and by a second for each idle tick,
// as the program's clock does while it runs, so the figures say how long the
// backlog takes to drain, whether the late limit (two minutes) lets every
// item go, and how late an item due two minutes after the backlog is paged.
// SNPP: 2,000 items through the tests' local server; tone: 30 items through
// the modem simulator (tone dialing takes about two seconds a page, so 2,000
// would take over an hour). Run by hand (about a minute and a half).
#include "bench/dispatch/CountedBoxes.h"
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageDelivery.h"
#include "dispatch/SnppDialogue.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "platform/serial/TermiosSerialControl.h"
#include "schedule/RowList.h"
#include "scheduler/PagedItems.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleTimer.h"
#include "settings/SettingsState.h"
#include "tests/support/CompleteKeyMap.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"
#include "tests/support/LocalSnppServer.h"
#include "tools/ModemSimulator.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>

namespace {

const QDate Day(2026, 3, 17);
constexpr int Due = 12 * 3600;        // the backlog's minute, 12:00
constexpr int Later = Due + 2 * 60;   // the item due two minutes after it
constexpr int LateLimitSeconds = 120; // late-limit 2
const QString LaterMessage = QStringLiteral("LATER");

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One page alone through the channel: the mean wall time of `count` pages.
double onePage(PageDelivery& delivery, int count) {
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < count; ++n)
        delivery.SendPage(QStringLiteral("ALONE"));
    return secondsSince(start) / count;
}

// `items` items due at 12:00 and one at 12:02, paged by the schedule with
// the late limit; the figures as counters.
void runBacklog(benchmark::State& state, const QString& channel, PageDelivery& delivery, int items,
                int alonePages) {
    const double alone = onePage(delivery, alonePages);
    for (auto _ : state) {
        FakeClock clock(Day, Due - 1);
        FakeTimer Timer1;
        PendingCursor cursor;
        RowList dayList;
        PagedItems paged;
        int sent = 0;
        int missed = 0;
        double pageWall = 0;
        double laterLate = -1;
        double drained = -1; // from 12:00 to the end of the backlog's last page
        const QString lastItem = QStringLiteral("ITEM %1").arg(items);
        // The schedule's clock moves as the real one does while the schedule
        // works; an idle tick (below) moves it a second and takes no real time.
        auto last = std::chrono::steady_clock::now();
        const auto keepUp = [&] {
            clock.advance(secondsSince(last));
            last = std::chrono::steady_clock::now();
        };
        ScheduleTimer schedule(
            cursor, dayList, clock, Timer1,
            ScheduleTimer::Window{
                [] { return Day; },
                [&](const QDate&) {
                    QList<RowList::Row> rows;
                    for (int n = 1; n <= items; ++n)
                        rows.append({0, QStringLiteral("12:00"), QStringLiteral("ITEM %1").arg(n)});
                    rows.append({0, QStringLiteral("12:02"), LaterMessage});
                    dayList.assign(rows);
                },
                [&](const QString& message, const PageRequest& request) {
                    keepUp(); // the schedule's own work between pages counts too
                    if (message == LaterMessage)
                        laterLate = clock.secondsWithFractions() - Later;
                    const auto start = std::chrono::steady_clock::now();
                    const PageAttempt attempt = delivery.SendPage(message, request);
                    pageWall += secondsSince(start);
                    keepUp();
                    if (message == lastItem)
                        drained = clock.secondsWithFractions() - Due;
                    sent += attempt.failed() ? 0 : 1;
                    return attempt.outcome;
                },
                {},
                [&](const QList<ScheduleTimer::Missed>& found) { missed += int(found.size()); }},
            &paged);
        schedule.setLateLimit(LateLimitSeconds);
        schedule.startForToday();

        const auto start = std::chrono::steady_clock::now();
        // The idle ticks take no real time here; each moves the clock a second.
        while (clock.timeOfDaySeconds() < Later + 60) {
            clock.advance(1);
            last = std::chrono::steady_clock::now();
            Timer1.tick();
            keepUp();
        }
        state.SetIterationTime(secondsSince(start));
        state.counters["items"] = items + 1;
        state.counters["sent"] = sent;
        state.counters["missed"] = missed;
        state.counters["pages_s"] = pageWall;
        state.counters["drain_s"] = drained;
        state.counters["per_page_ms"] = sent > 0 ? 1000 * pageWall / sent : 0;
        state.counters["alone_ms"] = 1000 * alone;
        state.counters["later_late_s"] = laterLate;
        // The rows of make bench's table of figures.
        const double perPage = sent > 0 ? 1000 * pageWall / sent : 0;
        std::printf("figure: backlog %s, time a page (ms) | %.2f | %.2f alone | %.2fx |\n",
                    qPrintable(channel), perPage, 1000 * alone,
                    alone > 0 ? perPage / 1000 / alone : 0);
        std::printf("figure: backlog %s, %d items at 12:00 drained in (s) | %.1f, %d missed | | "
                    "| within 60, none missed\n",
                    qPrintable(channel), items, drained, missed);
        std::printf(
            "figure: backlog %s, an item at 12:02 paged late by (s) | %.2f | | | at most 5\n",
            qPrintable(channel), laterLate);
    }
}

void BM_BacklogSnpp2000(benchmark::State& state) {
    LocalSnppServer server;
    SettingsState settings;
    settings.Delivery.channel = DeliveryChannel::Snpp;
    settings.Delivery.snppHost = QStringLiteral("127.0.0.1");
    settings.Delivery.snppPort = server.port();
    settings.Delivery.snppPagerId = QStringLiteral("5551234");
    SettingsState pageSettings;
    SystemClock clock;
    CountedBoxes boxes;
    QtMousePointer pointer;
    SnppDialogue channel(pageSettings, clock, boxes, pointer);
    PageDelivery delivery(settings, {&channel}, clock, &pageSettings);
    runBacklog(state, QStringLiteral("SNPP"), delivery, 2000, 20);
}
BENCHMARK(BM_BacklogSnpp2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_BacklogTone30(benchmark::State& state) {
    ModemSimulator modem(ModemSimulator::Script{});
    modem.start();
    TermiosSerialControl port([&](int) { return modem.devicePath(); }, QString());
    SettingsState settings;
    settings.ComPort = QStringLiteral("1");
    settings.PagingSequence = QStringLiteral("ATDT5550000,,<M>");
    completeKeyMap(settings);
    SettingsState pageSettings;
    SystemClock clock;
    CountedBoxes boxes;
    QtMousePointer pointer;
    ModemDialogue channel(pageSettings, port, clock, boxes, pointer);
    PageDelivery delivery(settings, {&channel}, clock, &pageSettings);
    runBacklog(state, QStringLiteral("tone"), delivery, 30, 3);
}
BENCHMARK(BM_BacklogTone30)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

} // namespace
