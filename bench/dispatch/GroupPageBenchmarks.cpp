// The wall time of an item paged by the schedule to a group, per member,
// beside one page of the same item to one recipient alone, through what the
// program pages with: the schedule timer's tick, the recipient book read
// from its file, the delivery applying each member's channel and address to
// the run's settings, the channel, the page log, and the record of what was
// paged in a real state folder (rewritten as each page begins and ends).
// WCTP: a group of 50 recipients through the tests' local server over HTTPS;
// tone: a group of 5 recipients through the modem simulator, each dialling
// its own paging sequence (a pause of a second after each "OK" is tone
// dialing's own). Run by hand (about a minute).
#include "bench/dispatch/CountedBoxes.h"
#include "dispatch/ModemDialogue.h"
#include "dispatch/PageDelivery.h"
#include "dispatch/PageLog.h"
#include "dispatch/WctpDialogue.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "platform/serial/TermiosSerialControl.h"
#include "schedule/RowList.h"
#include "scheduler/PagedItems.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleTimer.h"
#include "settings/Recipients.h"
#include "settings/SettingsState.h"
#include "tests/support/CompleteKeyMap.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"
#include "tests/support/LocalWctpServer.h"
#include "tests/support/TestCertificates.h"
#include "tools/ModemSimulator.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

const QDate Day(2026, 3, 17);
const QString Message = QStringLiteral("HI 5 A");

// A book of `members` and the group "TEAM" of them all, as its file holds it.
QByteArray bookOf(const QList<Recipient>& members) {
    QJsonArray recipients;
    QJsonArray names;
    for (const Recipient& one : members) {
        recipients.append(
            QJsonObject{{QStringLiteral("name"), one.name},
                        {QStringLiteral("channel"), DeliveryChannels::name(one.channel)},
                        {QStringLiteral("address"), one.address}});
        names.append(one.name);
    }
    const QJsonArray groups{QJsonObject{{QStringLiteral("name"), QStringLiteral("TEAM")},
                                        {QStringLiteral("members"), names}}};
    return QJsonDocument(QJsonObject{{QStringLiteral("recipients"), recipients},
                                     {QStringLiteral("groups"), groups}})
        .toJson();
}

// Pages the item naming `names` once per iteration, each in a schedule of
// its own started afresh (an empty record of what was paged), the tick
// that pages it timed; the time per page as a counter. The channel reads
// `pageSettings`, which the delivery fills for each page. `warmUp`: one page
// to the first member first, outside the figures. `kept`: what was paged is
// kept in a state folder, as the program keeps it; else in memory only.
void runItem(benchmark::State& state, const SettingsState& settings, SettingsState& pageSettings,
             ChannelSender& channel, const QList<Recipient>& members, const QString& names,
             bool warmUp, bool kept = true) {
    QTemporaryDir folder;
    const QString bookPath = folder.filePath(RecipientBook::FileName);
    {
        QString problem;
        const std::optional<RecipientBook> book =
            RecipientBook::fromJson(bookOf(members), &problem);
        if (!book || !book->save(bookPath).isEmpty()) {
            state.SkipWithError("the recipient book cannot be written");
            return;
        }
    }
    SystemClock realClock;
    CountedBoxes boxes;
    PageLog log(folder.filePath(QStringLiteral("log")), settings, boxes);
    channel.setRecorder(&log);
    PageDelivery delivery(settings, {&channel}, realClock, &pageSettings);
    delivery.setRecorder(&log);
    if (warmUp) {
        PageRequest request;
        request.target = PageTarget{members.first(), members.first().name, {}, false};
        if (delivery.SendPage(Message, request).failed()) {
            state.SkipWithError("the first page failed");
            return;
        }
    }

    int pages = 0;
    int failed = 0;
    double wallSum = 0;
    for (auto _ : state) {
        QTemporaryDir stateFolder;
        PagedItems paged(kept ? stateFolder.path() : QString());
        FakeClock clock(Day, 8 * 3600 - 1);
        FakeTimer Timer1;
        PendingCursor cursor;
        RowList dayList;
        ScheduleTimer schedule(
            cursor, dayList, clock, Timer1,
            ScheduleTimer::Window{
                [] { return Day; },
                [&](const QDate&) {
                    dayList.assign({{0, QStringLiteral("08:00"), Message, names}});
                },
                [&](const QString& message, const PageRequest& request) {
                    const PageAttempt attempt = delivery.SendPage(message, request);
                    ++pages;
                    failed += attempt.failed() ? 1 : 0;
                    return attempt.outcome;
                },
                {},
                {},
                [&](const QString& recipients) {
                    RecipientBook book;
                    book.load(bookPath);
                    return book.targetsOf(Recipients::namesOf(recipients));
                }},
            &paged);
        schedule.startForToday();
        clock.advance(1);

        const auto before = std::chrono::steady_clock::now();
        Timer1.tick();
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        state.SetIterationTime(wall);
        wallSum += wall;
    }
    if (failed > 0)
        state.SkipWithError("a page failed");
    state.counters["pages"] = pages;
    state.counters["per_page_s"] = pages > 0 ? wallSum / pages : 0;
}

QList<Recipient> wctpMembers(int count) {
    QList<Recipient> members;
    for (int number = 1; number <= count; ++number)
        members.append({QStringLiteral("WCTP %1").arg(number), DeliveryChannel::Wctp,
                        QString::number(5550000 + number)});
    return members;
}

void wctpItem(benchmark::State& state, int members, const QString& names, bool kept = true) {
    LocalWctpServer server;
    SettingsState settings;
    settings.Delivery.wctpUrl = server.url();
    settings.Delivery.wctpSender = QStringLiteral("bench");
    settings.Delivery.wctpRecipient = QStringLiteral("5559999");
    settings.Delivery.wctpCaFile = TestCertificates::shared().caFile();
    SettingsState pageSettings;
    SystemClock clock;
    CountedBoxes boxes;
    QtMousePointer pointer;
    // The channel reads the settings of the page under way, as in the program.
    WctpDialogue channel(pageSettings, clock, boxes, pointer);
    // One page first, so the first page's reading of the trusted
    // certificates is in neither figure.
    runItem(state, settings, pageSettings, channel, wctpMembers(members), names, true, kept);
}

void BM_WctpOneRecipient(benchmark::State& state) {
    wctpItem(state, 50, QStringLiteral("WCTP 1"));
}
BENCHMARK(BM_WctpOneRecipient)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WctpGroupOf50(benchmark::State& state) {
    wctpItem(state, 50, QStringLiteral("TEAM"));
}
BENCHMARK(BM_WctpGroupOf50)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The same with what was paged kept in memory only: the difference is the
// cost of keeping it on disk as each page begins and ends.
void BM_WctpGroupOf50NotKept(benchmark::State& state) {
    wctpItem(state, 50, QStringLiteral("TEAM"), false);
}
BENCHMARK(BM_WctpGroupOf50NotKept)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void toneItem(benchmark::State& state, const QString& names) {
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
    QList<Recipient> members;
    for (int number = 1; number <= 5; ++number)
        members.append({QStringLiteral("TONE %1").arg(number), DeliveryChannel::Tone,
                        QStringLiteral("ATDT555000%1,,<M>").arg(number)});
    runItem(state, settings, pageSettings, channel, members, names, false);
}

void BM_ToneOneRecipient(benchmark::State& state) {
    toneItem(state, QStringLiteral("TONE 1"));
}
BENCHMARK(BM_ToneOneRecipient)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_ToneGroupOf5(benchmark::State& state) {
    toneItem(state, QStringLiteral("TEAM"));
}
BENCHMARK(BM_ToneGroupOf5)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
