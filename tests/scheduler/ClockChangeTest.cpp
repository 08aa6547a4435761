#include "QtPrinters.h"
// The schedule while the wall clock is changed under it: set back by a few
// seconds, by an hour, over midnight; the two days summer time begins and
// ends; a restart the same day. Each case runs in UTC and in a zone with
// summer time, the clock reading local time from a moment in UTC as the
// system clock does, and what was paged kept in a real folder.
#include "FakeTimer.h"
#include "LocalZone.h"
#include "platform/Clock.h"
#include "schedule/RowList.h"
#include "scheduler/PagedItems.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleTimer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>

namespace {

struct Item {
    QString time;
    QString message;
};

// The local clock of the test's zone at a moment counted in UTC seconds.
class ZoneClock final : public Clock {
public:
    qint64 utc = 0;

    QDate today() const override { return now().date(); }
    int timeOfDaySeconds() const override { return now().time().msecsSinceStartOfDay() / 1000; }
    double secondsWithFractions() const override { return timeOfDaySeconds(); }
    QDateTime now() const override { return QDateTime::fromSecsSinceEpoch(utc).toLocalTime(); }
};

// A moment written as local time ("2026-03-10T09:00:00", in the test's
// zone) or with its offset ("2026-10-25T02:45:00+01:00").
qint64 momentOf(const char* text) {
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    EXPECT_TRUE(moment.isValid()) << text;
    return moment.toSecsSinceEpoch();
}

// A moment as local time with its offset, for comparing and printing.
QString localText(qint64 utc) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utc).toLocalTime();
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

struct Page {
    QString message;
    QString began; // local time with its offset
    int late = 0;  // seconds after the item's time of day, as the page log is told
    bool operator==(const Page&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Page& page) {
    return out << page.message.toStdString() << " at " << page.began.toStdString() << " late "
               << page.late;
}

struct Step {
    enum Kind {
        SetClock, // the wall clock set to `at`
        RunTo,    // the timer ticks once a second until `at`
        Minimise, // the calendar to today, the cursor placed, the timer on
        Edit,     // the items of the clock's date become `items`; the change is followed
        Restart,  // the program ends and starts again (Minimise), its record read afresh
    } kind;
    const char* at = nullptr;
    QList<Item> items = {};
};

struct ExpectedPage {
    const char* message;
    const char* began;
    int late = 0;
};

struct Case {
    const char* what;
    bool everyZone; // false: only in the zone with summer time
    std::map<QDate, QList<Item>> items;
    QList<Step> steps;
    QList<ExpectedPage> pages;
};

const QDate Tenth(2026, 3, 10);
const QDate Eleventh(2026, 3, 11);
const QDate SpringDay(2026, 3, 29);
const QDate AutumnDay(2026, 10, 25);

const Case Cases[] = {
    {"a jump back of ten seconds",
     true,
     {{Tenth, {{"09:00", "A"}, {"10:00", "B"}}}},
     {{Step::SetClock, "2026-03-10T08:59:50"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-10T09:00:05"},
      {Step::SetClock, "2026-03-10T08:59:55"},
      {Step::RunTo, "2026-03-10T10:00:30"}},
     {{"A", "2026-03-10T09:00:00"}, {"B", "2026-03-10T10:00:00"}}},
    {"an hour back, then two edits of today's files",
     true,
     {{Tenth, {{"09:00", "A"}, {"09:30", "B"}, {"11:00", "C"}}}},
     {{Step::SetClock, "2026-03-10T08:00:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-10T10:00:00"},
      {Step::SetClock, "2026-03-10T08:50:00"},
      {Step::Edit, nullptr, {{"09:00", "A"}, {"09:30", "B"}, {"10:30", "NEW"}, {"11:00", "C"}}},
      {Step::RunTo, "2026-03-10T08:55:00"},
      {Step::Edit,
       nullptr,
       {{"09:00", "A"}, {"09:30", "B"}, {"10:30", "NEW"}, {"11:00", "C"}, {"11:30", "NEWER"}}},
      {Step::RunTo, "2026-03-10T12:00:00"}},
     {{"A", "2026-03-10T09:00:00"},
      {"B", "2026-03-10T09:30:00"},
      {"NEW", "2026-03-10T10:30:00"},
      {"C", "2026-03-10T11:00:00"},
      {"NEWER", "2026-03-10T11:30:00"}}},
    {"an hour back, then Minimise",
     true,
     {{Tenth, {{"09:00", "A"}, {"09:30", "B"}, {"11:00", "C"}}}},
     {{Step::SetClock, "2026-03-10T08:00:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-10T10:00:00"},
      {Step::SetClock, "2026-03-10T08:50:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-10T12:00:00"}},
     {{"A", "2026-03-10T09:00:00"}, {"B", "2026-03-10T09:30:00"}, {"C", "2026-03-10T11:00:00"}}},
    {"set back over midnight: the earlier date's list, its late item paged at its time",
     true,
     {{Tenth, {{"23:45", "LATE TENTH"}}}, {Eleventh, {{"08:00", "EIGHT"}, {"12:00", "NOON"}}}},
     {{Step::SetClock, "2026-03-11T00:00:30"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-11T00:01:00"},
      {Step::SetClock, "2026-03-10T23:30:00"},
      {Step::RunTo, "2026-03-11T12:30:00"}},
     {{"LATE TENTH", "2026-03-10T23:45:00"},
      {"EIGHT", "2026-03-11T08:00:00"},
      {"NOON", "2026-03-11T12:00:00"}}},
    {"set back over midnight after both dates paged: nothing twice",
     true,
     {{Tenth, {{"23:45", "LATE TENTH"}}}, {Eleventh, {{"00:00", "MIDNIGHT"}, {"08:00", "EIGHT"}}}},
     {{Step::SetClock, "2026-03-10T23:40:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-11T00:01:00"},
      {Step::SetClock, "2026-03-10T23:30:00"},
      {Step::RunTo, "2026-03-11T08:30:00"}},
     {{"LATE TENTH", "2026-03-10T23:45:00"},
      {"MIDNIGHT", "2026-03-11T00:00:00"},
      {"EIGHT", "2026-03-11T08:00:00"}}},
    {"a restart the same day after the clock was set back",
     true,
     {{Tenth, {{"09:00", "A"}, {"10:00", "B"}}}},
     {{Step::SetClock, "2026-03-10T08:59:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-10T09:00:10"},
      {Step::SetClock, "2026-03-10T08:30:00"},
      {Step::Restart},
      {Step::RunTo, "2026-03-10T10:30:00"}},
     {{"A", "2026-03-10T09:00:00"}, {"B", "2026-03-10T10:00:00"}}},
    {"the hour summer time ends repeats: two edits in the second one",
     false,
     {{AutumnDay, {{"02:45", "REPEATED"}, {"03:30", "AFTER"}}}},
     {{Step::SetClock, "2026-10-25T01:30:00+02:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-10-25T02:05:00+01:00"},
      {Step::Edit, nullptr, {{"02:45", "REPEATED"}, {"02:55", "ADDED"}, {"03:30", "AFTER"}}},
      {Step::RunTo, "2026-10-25T02:10:00+01:00"},
      {Step::Edit,
       nullptr,
       {{"02:45", "REPEATED"}, {"02:55", "ADDED"}, {"03:15", "LATER"}, {"03:30", "AFTER"}}},
      {Step::RunTo, "2026-10-25T04:00:00+01:00"}},
     {{"REPEATED", "2026-10-25T02:45:00+02:00"},
      {"ADDED", "2026-10-25T02:55:00+01:00"},
      {"LATER", "2026-10-25T03:15:00+01:00"},
      {"AFTER", "2026-10-25T03:30:00+01:00"}}},
    {"the hour summer time ends repeats: Minimise in the second one",
     false,
     {{AutumnDay, {{"02:45", "REPEATED"}, {"03:30", "AFTER"}}}},
     {{Step::SetClock, "2026-10-25T01:30:00+02:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-10-25T02:10:00+01:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-10-25T04:00:00+01:00"}},
     {{"REPEATED", "2026-10-25T02:45:00+02:00"}, {"AFTER", "2026-10-25T03:30:00+01:00"}}},
    {"the hour summer time skips: its item paged once when it is over, late by the gap",
     false,
     {{SpringDay, {{"02:30", "IN THE GAP"}, {"03:30", "AFTER"}}}},
     {{Step::SetClock, "2026-03-29T01:30:00+01:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-29T04:00:00+02:00"}},
     {{"IN THE GAP", "2026-03-29T03:00:00+02:00", 1800}, {"AFTER", "2026-03-29T03:30:00+02:00"}}},
};

// The schedule with the main window's part played by the test: the
// calendar's date change loads the date's items, SendPage records the page.
class ClockChangeRun {
public:
    explicit ClockChangeRun(const Case& c) : m_items(c.items) { start(); }

    QList<Page> run(const QList<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::SetClock:
                m_clock.utc = momentOf(step.at);
                break;
            case Step::RunTo:
                for (const qint64 end = momentOf(step.at); m_clock.utc < end;) {
                    ++m_clock.utc;
                    m_Timer1.tick();
                }
                break;
            case Step::Minimise:
                m_schedule->startForToday();
                break;
            case Step::Edit:
                m_items[m_clock.today()] = step.items;
                m_schedule->followChangedDayFiles(m_clock.timeOfDaySeconds());
                break;
            case Step::Restart:
                m_schedule.reset();
                m_paged.reset();
                m_cursor = PendingCursor{};
                m_calendar = QDate();
                start();
                m_schedule->startForToday();
                break;
            }
        }
        return m_pages;
    }

    const PagedItems& paged() const { return *m_paged; }
    QString stateFolder() const { return m_folder.path(); }

private:
    void start() {
        m_paged = std::make_unique<PagedItems>(m_folder.path());
        m_paged->load(m_clock.today());
        m_schedule = std::make_unique<ScheduleTimer>(
            m_cursor, m_dayList, m_clock, m_Timer1,
            ScheduleTimer::Window{[this] { return m_calendar; },
                                  [this](const QDate& date) { setCalendar(date); },
                                  [this](const QString& message, const PageRequest& request) {
                                      m_pages.append({message, localText(m_clock.utc),
                                                      request.lateSeconds.value_or(-1)});
                                      return true;
                                  }},
            m_paged.get());
    }

    void setCalendar(const QDate& date) {
        m_calendar = date;
        QList<RowList::Row> rows;
        for (const Item& item : m_items[date])
            rows.append({0, item.time, item.message});
        m_dayList.assign(rows);
    }

    std::map<QDate, QList<Item>> m_items;
    QTemporaryDir m_folder;
    ZoneClock m_clock;
    RowList m_dayList;
    PendingCursor m_cursor;
    FakeTimer m_Timer1;
    QDate m_calendar;
    QList<Page> m_pages;
    std::unique_ptr<PagedItems> m_paged;
    std::unique_ptr<ScheduleTimer> m_schedule;
};

TEST(ClockChange, NoItemIsPagedTwiceForADateAndNoneLaterThanNowIsLeftOut) {
    for (const char* zone : {"UTC", "Europe/Berlin"}) {
        const LocalZone local(zone);
        for (const Case& c : Cases) {
            if (!c.everyZone && QByteArray(zone) == "UTC")
                continue;
            SCOPED_TRACE(std::string(zone) + ": " + c.what);
            ClockChangeRun run(c);
            QList<Page> expected;
            for (const ExpectedPage& page : c.pages)
                expected.append({QString::fromLatin1(page.message), localText(momentOf(page.began)),
                                 page.late});
            EXPECT_EQ(run.run(c.steps), expected);
        }
    }
}

} // namespace
