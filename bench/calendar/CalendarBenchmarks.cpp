// Painting a 300 x 300 calendar: the whole control against the two cells that
// a day change within the shown month redraws.
#include "calendar/Calendar.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

std::unique_ptr<Calendar> shownCalendar() {
    auto calendar = std::make_unique<Calendar>();
    calendar->resize(300, 300);
    calendar->setValue(QDate(2009, 2, 10));
    calendar->show();
    QCoreApplication::processEvents();
    return calendar;
}

void BM_FullPaint(benchmark::State& state) {
    auto calendar = shownCalendar();
    for (auto _ : state) {
        calendar->Refresh();
        calendar->repaint();
    }
}
BENCHMARK(BM_FullPaint)->Unit(benchmark::kMicrosecond);

void BM_TwoCellRepaint(benchmark::State& state) {
    auto calendar = shownCalendar();
    int day = 10;
    for (auto _ : state) {
        day = day == 10 ? 12 : 10;
        calendar->setDay(day);
    }
}
BENCHMARK(BM_TwoCellRepaint)->Unit(benchmark::kMicrosecond);

// Prints the usual table, then how many two-cell repaints fit in one full
// paint, by wall-clock and by CPU time (means when repetitions are asked for).
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs) {
            const bool usable = !run.error_occurred &&
                                (run.run_type == Run::RT_Iteration || run.aggregate_name == "mean");
            if (usable)
                m_times[run.run_name.function_name] = {run.GetAdjustedRealTime(),
                                                       run.GetAdjustedCPUTime()};
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto full = m_times.find("BM_FullPaint");
        const auto cells = m_times.find("BM_TwoCellRepaint");
        if (full == m_times.end() || cells == m_times.end() || cells->second.first <= 0 ||
            cells->second.second <= 0)
            return;
        GetOutputStream() << "full paint / two-cell repaint: "
                          << full->second.first / cells->second.first << " (real time), "
                          << full->second.second / cells->second.second << " (CPU time)\n";
    }

private:
    std::map<std::string, std::pair<double, double>> m_times; // real and CPU time per benchmark
};

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
