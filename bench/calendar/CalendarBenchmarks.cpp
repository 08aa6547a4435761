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

// Prints the usual table, then how many two-cell repaints fit in one full paint.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const auto& run : runs)
            if (!run.error_occurred)
                m_times[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto full = m_times.find("BM_FullPaint");
        const auto cells = m_times.find("BM_TwoCellRepaint");
        if (full != m_times.end() && cells != m_times.end() && cells->second > 0)
            GetOutputStream() << "full paint / two-cell repaint: " << full->second / cells->second
                              << "\n";
    }

private:
    std::map<std::string, double> m_times; // real time per benchmark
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
