/*
 * Replays tables of steps against a real ScheduleTimer and compares the pages it sends and the
 * items it reports missed with fixed lists. ClockChangeRun writes a Case's items to day files,
 * moves a ZoneClock, ticks a FakeTimer and stands in for the window through callbacks that record
 * what the schedule asks for. The clock, both folders and the recorded lists outlive a simulated
 * program end, while the schedule and its records are built anew. The zone has to be set before a
 * step's text is read, since texts without an offset are local time.
 */
#include "tests/support/QtPrinters.h"
// The schedule while the wall clock is changed under it: set back by a few
// seconds, by an hour, over midnight; the two days summer time begins and
// ends; a restart the same day; a jump forward as after a sleep; and while
// it is not running at all. Each case runs in UTC and in a zone with summer
// time, the clock reading local time from a moment in UTC as the system
// clock does; the items are Once day files and what was paged and the
// moment looked up to are kept, each in a real folder.
#include "platform/Clock.h"
#include "schedule/DayFileNames.h"
#include "schedule/DayList.h"
#include "schedule/RecordFormat.h"
#include "schedule/RowList.h"
#include "scheduler/DueItems.h"
#include "scheduler/PagedItems.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleHorizon.h"
#include "scheduler/ScheduleTimer.h"
#include "tests/support/FakeTimer.h"
#include "tests/support/LocalZone.h"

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
    // The readings below are all worked out from this, so one local time can come round twice: in
    // Berlin on 25 October 2026, 00:45 and 01:45 UTC both read 02:45, second 9900 of the day.
    qint64 utc = 0;

    QDate today() const override { return now().date(); }
    int timeOfDaySeconds() const override { return now().time().msecsSinceStartOfDay() / 1000; }
    double secondsWithFractions() const override { return timeOfDaySeconds(); }
    QDateTime now() const override { return QDateTime::fromSecsSinceEpoch(utc).toLocalTime(); }
};

// A moment written as local time ("2026-03-10T09:00:00", in the test's
// zone) or with its offset ("2026-10-25T02:45:00+01:00").
qint64 momentOf(const char* text) {
    // Text without an offset is taken as local time, so this has to run with the case's zone set:
    // 2026-03-10T09:00:00 is 09:00 UTC in one zone and 08:00 UTC in Berlin. Unreadable text fails
    // the test without stopping it.
    const QDateTime moment = QDateTime::fromString(QString::fromLatin1(text), Qt::ISODate);
    EXPECT_TRUE(moment.isValid()) << text;
    return moment.toSecsSinceEpoch();
}

// A moment as local time with its offset, for comparing and printing.
QString localText(qint64 utc) {
    const QDateTime local = QDateTime::fromSecsSinceEpoch(utc).toLocalTime();
    // Fixing the offset makes toString write it out, which tells the two 02:45s of the autumn
    // night apart. Expected and recorded moments both pass through here, so equal moments give
    // equal text.
    return local.toOffsetFromUtc(local.offsetFromUtc()).toString(Qt::ISODate);
}

struct Page {
    QString message;
    QString began; // local time with its offset
    // Follows clock readings, not elapsed time: in the spring case the clock goes from 01:59:59 to
    // 03:00:00, and the item of 02:30 counts as 1800 late. The run stores -1 when a request
    // carries no lateness, so that cannot pass for an expected 0.
    int late = 0;  // seconds after the item's time of day, as the page log is told
    bool operator==(const Page&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Page& page) {
    return out << page.message.toStdString() << " at " << page.began.toStdString() << " late "
               << page.late;
}

// An item found missed: its message and how late it was when found.
struct Missed {
    QString message;
    int late = 0;
    bool pastLimit = false;
    bool operator==(const Missed&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Missed& missed) {
    return out << missed.message.toStdString() << " missed late " << missed.late
               << (missed.pastLimit ? " past the limit" : " unseen");
}

// Thrown by the page the program is killed in: nothing after it runs.
struct Killed {};

// One instruction for ClockChangeRun::run. SetClock and RunTo read `at`, Edit reads `items`, the
// other kinds neither. Minimise, Edit and Stop need a live schedule, so after a kill a Start or
// Restart has to come first.
struct Step {
    enum Kind {
        SetClock,       // the wall clock set to `at`
        RunTo,          // the timer ticks once a second until `at`
        Minimise,       // the calendar to today, the cursor placed, the timer on
        Edit,           // the items of the clock's date become `items`; the change is followed
        Restart,        // the program ends and starts again (Minimise), its record read afresh
        Stop,           // the program ends as asked to (the schedule stops)
        Start,          // the program starts (Minimise), its records read afresh
        KillInNextPage, // the program is killed while it sends its next page
        FailNextPage,   // the next page fails for a reason that may pass (no answer)
    } kind;
    const char* at = nullptr;
    QList<Item> items = {};
};

// Kept as text because the table is built before a zone is chosen; the test works out the moment
// anew for each zone.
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
    // Turned into seconds for the schedule. With 0, an item that fell due while the program was
    // stopped is expected as missed, yet one slept through is still paged, even 27001 seconds
    // late.
    int lateLimitMinutes = 0;
    QList<Missed> missed = {};
    int retries = 0; // tries again, 10 minutes apart
};

const QDate Tenth(2026, 3, 10);
const QDate Eleventh(2026, 3, 11);
// In Berlin the clock goes from 02:00 to 03:00 on this day and from 03:00 back to 02:00 on
// AutumnDay, both at 01:00 UTC. The days belong to 2026; another year needs other dates.
const QDate SpringDay(2026, 3, 29);
const QDate AutumnDay(2026, 10, 25);

// SetClock does not tick, so after a sleep the schedule first sees the new time a second later:
// the item of 14:50 is paged at 15:00:01, 601 late. Items missed while stopped are measured at the
// start itself: 12:40 found at 13:00:00 is 1200 late, and 22:00 on the 10th found at 13:00:00 on
// the 12th is 39 hours, 140400. Catch-up pages wait for the first tick, so 12:52 goes out at
// 13:00:01, 481 late.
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
    {"not running at an item's time, no late limit: missed at the next start, never paged",
     true,
     {{Tenth, {{"09:00", "A"}, {"12:40", "WHILE STOPPED"}, {"14:00", "C"}}}},
     {{Step::SetClock, "2026-03-10T08:59:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-10T09:00:30"},
      {Step::Stop},
      {Step::SetClock, "2026-03-10T13:00:00"},
      {Step::Start},
      {Step::RunTo, "2026-03-10T14:00:30"}},
     {{"A", "2026-03-10T09:00:00"}, {"C", "2026-03-10T14:00:00"}},
     0,
     {{"WHILE STOPPED", 1200}}},
    {"stopped over two nights, late limit 15 minutes: those within it paged at once, oldest first",
     true,
     {{Tenth, {{"22:00", "TENTH"}}},
      {Eleventh, {{"08:00", "EIGHT"}, {"12:50", "TEN LATE"}, {"12:55", "FIVE LATE"}}},
      {QDate(2026, 3, 12), {{"12:52", "TWELFTH"}, {"13:30", "NEXT"}}}},
     {{Step::SetClock, "2026-03-10T21:00:00"},
      {Step::Minimise},
      {Step::Stop},
      {Step::SetClock, "2026-03-12T13:00:00"},
      {Step::Start},
      {Step::RunTo, "2026-03-12T13:31:00"}},
     {{"TWELFTH", "2026-03-12T13:00:01", 481}, {"NEXT", "2026-03-12T13:30:00"}},
     15,
     {{"TENTH", 140400, true},
      {"EIGHT", 104400, true},
      {"TEN LATE", 87000, true},
      {"FIVE LATE", 86700, true}}},
    {"asleep from 07:00 to 15:00, late limit 15 minutes: only the items within it paged",
     true,
     {{Tenth, {{"07:30", "A"}, {"08:00", "B"}, {"14:50", "C"}, {"15:10", "D"}}}},
     {{Step::SetClock, "2026-03-10T07:00:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-10T07:01:00"},
      {Step::SetClock, "2026-03-10T15:00:00"},
      {Step::RunTo, "2026-03-10T15:30:00"}},
     {{"C", "2026-03-10T15:00:01", 601}, {"D", "2026-03-10T15:10:00"}},
     15,
     {{"A", 27001, true}, {"B", 25201, true}}},
    {"asleep from 07:00 to 15:00, no late limit: paged late, as always",
     true,
     {{Tenth, {{"07:30", "A"}, {"14:50", "C"}}}},
     {{Step::SetClock, "2026-03-10T07:00:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-10T07:01:00"},
      {Step::SetClock, "2026-03-10T15:00:00"},
      {Step::RunTo, "2026-03-10T15:30:00"}},
     {{"A", "2026-03-10T15:00:01", 27001}, {"C", "2026-03-10T15:00:01", 601}}},
    {"asleep over midnight: the rest of the evening is missed, the morning paged",
     true,
     {{Tenth, {{"23:00", "EVENING"}}}, {Eleventh, {{"06:50", "MORNING"}, {"09:00", "LATER"}}}},
     {{Step::SetClock, "2026-03-10T22:00:00"},
      {Step::Minimise},
      {Step::RunTo, "2026-03-10T22:00:10"},
      {Step::SetClock, "2026-03-11T07:00:00"},
      {Step::RunTo, "2026-03-11T09:00:30"}},
     {{"MORNING", "2026-03-11T07:00:01", 601}, {"LATER", "2026-03-11T09:00:00"}},
     15,
     {{"EVENING", 28801, true}}},
    {"killed during a page: the next start pages it again within the late limit",
     true,
     {{Tenth, {{"09:00", "CUT SHORT"}, {"10:00", "B"}}}},
     {{Step::SetClock, "2026-03-10T08:59:00"},
      {Step::Minimise},
      {Step::KillInNextPage},
      {Step::RunTo, "2026-03-10T09:00:00"},
      {Step::SetClock, "2026-03-10T09:02:00"},
      {Step::Start},
      {Step::RunTo, "2026-03-10T10:00:30"}},
     {{"CUT SHORT", "2026-03-10T09:00:00"},
      {"CUT SHORT", "2026-03-10T09:02:01", 121},
      {"B", "2026-03-10T10:00:00"}},
     15},
    {"killed during a page, no late limit: neither missed nor paged again at the next start",
     true,
     {{Tenth, {{"09:00", "CUT SHORT"}, {"10:00", "B"}}}},
     {{Step::SetClock, "2026-03-10T08:59:00"},
      {Step::Minimise},
      {Step::KillInNextPage},
      {Step::RunTo, "2026-03-10T09:00:00"},
      {Step::SetClock, "2026-03-10T09:02:00"},
      {Step::Start},
      {Step::RunTo, "2026-03-10T09:30:00"},
      {Step::Restart},
      {Step::RunTo, "2026-03-10T10:00:30"}},
     {{"CUT SHORT", "2026-03-10T09:00:00"}, {"B", "2026-03-10T10:00:00"}}},
    {"killed during a catch-up page past the late limit at the next start: not missed",
     true,
     {{Tenth, {{"09:00", "CAUGHT UP"}, {"10:00", "B"}}}},
     {{Step::SetClock, "2026-03-10T08:00:00"},
      {Step::Minimise},
      {Step::Stop},
      {Step::SetClock, "2026-03-10T09:10:00"},
      {Step::KillInNextPage},
      {Step::Start},
      {Step::RunTo, "2026-03-10T09:10:05"},
      {Step::SetClock, "2026-03-10T09:40:00"},
      {Step::Start},
      {Step::RunTo, "2026-03-10T10:00:30"}},
     {{"CAUGHT UP", "2026-03-10T09:10:01", 601}, {"B", "2026-03-10T10:00:00"}},
     15},
    {"a page to be tried again is tried after a restart",
     true,
     {{Tenth, {{"09:00", "NO ANSWER"}, {"09:30", "B"}}}},
     {{Step::SetClock, "2026-03-10T08:59:00"},
      {Step::Minimise},
      {Step::FailNextPage},
      {Step::RunTo, "2026-03-10T09:01:00"},
      {Step::Stop},
      {Step::SetClock, "2026-03-10T09:05:00"},
      {Step::Start},
      {Step::RunTo, "2026-03-10T09:31:00"}},
     {{"NO ANSWER", "2026-03-10T09:00:00"},
      {"NO ANSWER", "2026-03-10T09:10:00", 600},
      {"B", "2026-03-10T09:30:00"}},
     0,
     {},
     2},
};

// The schedule with the main window's part played by the test: the
// calendar's date change loads the date's items, SendPage records the page.
class ClockChangeRun {
public:
    explicit ClockChangeRun(const Case& c)
        : m_lateLimit(c.lateLimitMinutes * 60), m_retries(c.retries) {
        // The day files have to be there before the schedule reads them. start() then runs with
        // the clock still at 0, in 1970, and does not call startForToday(); that is why the cases
        // open with SetClock and Minimise.
        for (const auto& [date, items] : c.items)
            writeItems(date, items);
        start();
    }

    QList<Page> run(const QList<Step>& steps) {
        for (const Step& step : steps) {
            switch (step.kind) {
            case Step::SetClock:
                m_clock.utc = momentOf(step.at);
                break;
            case Step::RunTo:
                // Killed in a page: the program is gone, the clock runs on
                // to the next step.
                for (const qint64 until = momentOf(step.at); m_schedule && m_clock.utc < until;) {
                    // The clock moves before the tick, so the second `until` is ticked too: RunTo
                    // 09:00:00 pages an item of 09:00. A clock already at or past `until` gets no
                    // tick.
                    ++m_clock.utc;
                    try {
                        m_Timer1.tick();
                    } catch (const Killed&) {
                        // Done here, once the exception has left the schedule's own code; ending
                        // the program inside the page callback would delete an object whose method
                        // is still running. With m_schedule null the loop stops.
                        end();
                    }
                }
                break;
            case Step::Minimise:
                m_schedule->startForToday();
                break;
            case Step::Edit:
                // The file is rewritten before the schedule is told. It is the file of the clock's
                // present date, so after a step back over midnight the earlier day is edited.
                writeItems(m_clock.today(), step.items);
                m_schedule->followChangedDayFiles(m_clock.timeOfDaySeconds());
                break;
            case Step::Restart:
                // No stop() here, unlike the Stop step: the schedule is dropped as it stands, so
                // what the next one is to know must already be in the state folder.
                end();
                start();
                m_schedule->startForToday();
                break;
            case Step::Stop:
                m_schedule->stop();
                end();
                break;
            case Step::Start:
                // Only for use after Stop or a kill: start() replaces m_paged and m_horizon before
                // m_schedule, so a schedule still alive would be left with pointers to deleted
                // objects.
                start();
                m_schedule->startForToday();
                break;
            case Step::KillInNextPage:
                // Stays set until a page comes, in whichever step that is: set before Start, it
                // hits the catch-up page in the RunTo after it.
                m_killInNextPage = true;
                break;
            case Step::FailNextPage:
                m_failNextPage = true;
                break;
            }
        }
        return m_pages;
    }

    const PagedItems& paged() const { return *m_paged; }
    QString stateFolder() const { return m_folder.path(); }
    const QList<Missed>& missed() const { return m_missed; }

private:
    void start() {
        // The records are built and loaded first because the schedule takes plain pointers to
        // them. Both use the one state folder, which is how a new start learns what the last one
        // did. Loading goes by the clock's date, so a case sets the clock before starting again.
        m_paged = std::make_unique<PagedItems>(m_folder.path());
        m_paged->load(m_clock.today());
        m_horizon = std::make_unique<ScheduleHorizon>(m_folder.path());
        m_horizon->load();
        m_schedule = std::make_unique<ScheduleTimer>(
            m_cursor, m_dayList, m_clock, m_Timer1,
            ScheduleTimer::Window{
                [this] { return m_calendar; }, [this](const QDate& date) { setCalendar(date); },
                [this](const QString& message, const PageRequest& request) {
                    // Recorded before the outcome is decided, so a killed or failed page is listed
                    // too: CUT SHORT appears at 09:00:00 and, within the late limit, again at
                    // 09:02:01.
                    m_pages.append(
                        {message, localText(m_clock.utc), request.lateSeconds.value_or(-1)});
                    // std::exchange clears the flag as it reads it, so a single page is hit and
                    // the same item can go through after the restart.
                    if (std::exchange(m_killInNextPage, false))
                        throw Killed{};
                    return std::exchange(m_failNextPage, false) ? PageAttempt::Outcome::NoAnswer
                                                                : PageAttempt::Outcome::Sent;
                },
                [this](const QDateTime& after, const QDateTime& until) {
                    // Searches the day files, not m_dayList, which holds one date alone; the stop
                    // over two nights needs items of three dates.
                    return DueItems::between(m_dayFolder.path(), after, until);
                },
                [this](const QList<ScheduleTimer::Missed>& missed) {
                    for (const ScheduleTimer::Missed& one : missed)
                        m_missed.append({one.item.message, one.lateSeconds, one.pastLimit});
                }},
            m_paged.get(), m_horizon.get());
        // Each start makes a new ScheduleTimer, so its settings are given again, ahead of
        // startForToday(), which already deals with items missed while stopped.
        m_schedule->setLateLimit(m_lateLimit);
        // Tries are 10 minutes apart: NO ANSWER fails at 09:00, the program starts again at 09:05,
        // and the second try still comes at 09:10:00, 600 late.
        m_schedule->setRetries(m_retries, 10);
    }

    // The program is gone: only its folders stay.
    void end() {
        // The schedule goes first, as it holds pointers to the two objects after it. The clock and
        // the recorded lists stay, since time passes while the program is off and the results
        // cover the whole run.
        m_schedule.reset();
        m_paged.reset();
        m_horizon.reset();
        m_cursor = PendingCursor{};
        m_calendar = QDate();
    }

    void writeItems(const QDate& date, const QList<Item>& items) {
        QByteArray records;
        for (const Item& item : items)
            records += RecordFormat::encode(item.time, item.message);
        QFile file(
            QDir(m_dayFolder.path()).filePath(DayFileNames::forDate(date, ScheduleKind::Once)));
        // Truncating makes `items` the whole day, so an Edit repeats the items it keeps. The file
        // is closed and flushed on leaving this function, before the schedule reads it.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(records);
    }

    void setCalendar(const QDate& date) {
        m_calendar = date;
        DayList::LoadItemsForDate(m_dayList, m_dayFolder.path(), date);
    }

    int m_lateLimit = 0;
    int m_retries = 0;
    bool m_killInNextPage = false;
    bool m_failNextPage = false;
    QTemporaryDir m_dayFolder; // the program's folder with the day files
    QTemporaryDir m_folder;    // the state folder
    ZoneClock m_clock;
    RowList m_dayList;
    PendingCursor m_cursor;
    FakeTimer m_Timer1;
    QDate m_calendar;
    QList<Page> m_pages;
    QList<Missed> m_missed;
    std::unique_ptr<PagedItems> m_paged;
    std::unique_ptr<ScheduleHorizon> m_horizon;
    // Declared last so that it is destroyed first, while the records and other members handed to
    // it still exist.
    std::unique_ptr<ScheduleTimer> m_schedule;
};

TEST(ClockChange, NoItemIsPagedTwiceForADateAndNoneIsLeftOutUnseen) {
    for (const char* zone : {"UTC", "Europe/Berlin"}) {
        const LocalZone local(zone);
        for (const Case& c : Cases) {
            // UTC has no hour that repeats or is skipped, so the pages these cases expect could
            // not come about there.
            if (!c.everyZone && QByteArray(zone) == "UTC")
                continue;
            SCOPED_TRACE(std::string(zone) + ": " + c.what);
            // A new run has new temporary folders, so nothing paged in one case counts in the
            // next.
            ClockChangeRun run(c);
            QList<Page> expected;
            for (const ExpectedPage& page : c.pages)
                expected.append({QString::fromLatin1(page.message), localText(momentOf(page.began)),
                                 page.late});
            // Whole lists are compared: a page sent twice, left out, out of order or a second off
            // fails the case.
            EXPECT_EQ(run.run(c.steps), expected);
            // Filled by run(), so it is read only after it. EVENING, due 23:00 and found at
            // 07:00:01 the next day, is 8 hours and a second late, 28801.
            EXPECT_EQ(run.missed(), c.missed);
        }
    }
}

} // namespace
