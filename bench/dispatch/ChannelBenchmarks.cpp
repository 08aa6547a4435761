// The wall time of one page through each channel against the modem
// simulator over the real serial layer, beside the sum of the waits the
// channel's protocol requires of the program (every wait beyond them is the
// program's or the line's own cost): tone dialing's pause of a second after
// each "OK"; a paging terminal's T2 before a block is sent again after NAK,
// and, when the terminal keeps the call after the logoff, T2 for it to drop
// the call and the escape's quiet second before "+++" and after it; none for
// a text message. Run by hand (about half a minute).
#include "bench/dispatch/CountedBoxes.h"
#include "dispatch/DialCommands.h"
#include "dispatch/EncodeMessage.h"
#include "dispatch/ModemDialogue.h"
#include "dispatch/SerialExchange.h"
#include "dispatch/SmsDialogue.h"
#include "dispatch/TapDialogue.h"
#include "platform/MessageBoxes.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "platform/serial/TermiosSerialControl.h"
#include "settings/SettingsState.h"
#include "tests/support/CompleteKeyMap.h"
#include "tools/ModemSimulator.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <functional>

namespace {

SettingsState channelSettings() {
    SettingsState settings;
    settings.ComPort = QStringLiteral("1");
    settings.PagingSequence = QStringLiteral("ATDT5551234,,<M>");
    settings.KeyMap[0] = {QStringLiteral("Alpha"), QStringLiteral("#1")};
    settings.KeyMap[1] = {QStringLiteral("Numeric"), QStringLiteral("#2")};
    const char* rows[][2] = {{"h", "42"}, {"i", "43"}, {"Space", "10"}, {"5", "05"}, {"a", "21"}};
    int row = 2;
    for (const auto& entry : rows)
        settings.KeyMap.at(std::size_t(row++)) = {QString::fromLatin1(entry[0]),
                                                  QString::fromLatin1(entry[1])};
    completeKeyMap(settings);
    settings.Delivery.tapNumber = QStringLiteral("5551234");
    settings.Delivery.tapPagerId = QStringLiteral("123");
    settings.Delivery.smsNumber = QStringLiteral("+15551234567");
    return settings;
}

// One page per iteration; the wall time of SendPage against requiredWaits.
void runPage(benchmark::State& state, ModemSimulator::Script script, double requiredWaits,
             const std::function<PageAttempt(const SettingsState&, SerialControl&, const Clock&,
                                             MessageBoxes&, MousePointer&)>& page) {
    double wallSum = 0;
    int pages = 0;
    for (auto _ : state) {
        ModemSimulator modem(script);
        modem.start();
        TermiosSerialControl port([&](int) { return modem.devicePath(); }, QString());
        const SettingsState settings = channelSettings();
        SystemClock clock;
        CountedBoxes boxes;
        QtMousePointer pointer;

        const auto before = std::chrono::steady_clock::now();
        const PageAttempt attempt = page(settings, port, clock, boxes, pointer);
        const double wall =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - before).count();
        if (attempt.failed())
            state.SkipWithError(attempt.detail.toStdString().c_str());
        state.SetIterationTime(wall);
        wallSum += wall;
        ++pages;
    }
    const double wall = wallSum / pages;
    state.counters["wall_s"] = wall;
    state.counters["required_waits_s"] = requiredWaits;
    state.counters["beyond_waits_s"] = wall - requiredWaits;
}

PageAttempt tonePage(const SettingsState& settings, SerialControl& port, const Clock& clock,
                     MessageBoxes& boxes, MousePointer& pointer) {
    ModemDialogue dialogue(settings, port, clock, boxes, pointer);
    return dialogue.SendPage(QStringLiteral("HI 5 A"));
}

template <typename Dialogue>
PageAttempt channelPage(const SettingsState& settings, SerialControl& port, const Clock& clock,
                        MessageBoxes& boxes, MousePointer& pointer) {
    SerialExchange line(port, clock);
    Dialogue dialogue(settings, line, clock, boxes, pointer);
    return dialogue.SendPage(QStringLiteral("HI 5 A"));
}

ModemSimulator::Script farSide(ModemSimulator::FarSide side) {
    ModemSimulator::Script script;
    script.farSide = side;
    return script;
}

// "AT" and the dial commands answered "OK", each followed by the pause of a
// second (rounded to whole seconds of the clock: 0.5 to 1.5 s); then "ATH".
void BM_ToneDialing(benchmark::State& state) {
    const SettingsState settings = channelSettings();
    const QStringList commands = DialCommands(SplicePagingSequence(
        settings.PagingSequence, EncodeMessage(QStringLiteral("HI 5 A"), settings.KeyMap)));
    runPage(state, {}, double(commands.size() - 1) * 1.0, tonePage);
}
BENCHMARK(BM_ToneDialing)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// Login, block, logoff; the terminal drops the call after its ESC EOT.
void BM_PagingTerminal(benchmark::State& state) {
    runPage(state, farSide(ModemSimulator::FarSide::TapTerminal), 0, channelPage<TapDialogue>);
}
BENCHMARK(BM_PagingTerminal)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The first block answered with NAK: T2 before it is sent again.
void BM_PagingTerminalNakOnce(benchmark::State& state) {
    ModemSimulator::Script script = farSide(ModemSimulator::FarSide::TapTerminal);
    script.tap.nakFirstBlock = true;
    runPage(state, script, TapDialogue::T2, channelPage<TapDialogue>);
}
BENCHMARK(BM_PagingTerminalNakOnce)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

// The terminal keeps the call after the logoff: T2 for it to drop the call,
// then the modem is escaped with a quiet second before "+++" and one after.
void BM_PagingTerminalKeepsTheCall(benchmark::State& state) {
    ModemSimulator::Script script = farSide(ModemSimulator::FarSide::TapTerminal);
    script.tap.staysOnLine = true;
    runPage(state, script, TapDialogue::T2 + 2 * TapDialogue::EscapeGuard,
            channelPage<TapDialogue>);
}
BENCHMARK(BM_PagingTerminalKeepsTheCall)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void BM_TextMessage(benchmark::State& state) {
    runPage(state, farSide(ModemSimulator::FarSide::MobileModem), 0, channelPage<SmsDialogue>);
}
BENCHMARK(BM_TextMessage)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
