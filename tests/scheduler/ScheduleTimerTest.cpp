#include "tests/support/QtPrinters.h"

#include "schedule/RowList.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleTimer.h"
#include "tests/support/FakeClock.h"
#include "tests/support/FakeTimer.h"

#include <QTime>
#include <gtest/gtest.h>
#include <map>

namespace {

struct Item {
    QString time;
    QString message;
};

// One page as the modem dialogue saw it.
struct Page {
    QString message;
    QDate date;
    QTime began;
    bool timerWasOn = true;

    bool operator==(const Page&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Page& page) {
    return out << page.message.toStdString() << " on "
               << page.date.toString(Qt::ISODate).toStdString() << " at "
               << page.began.toString(u"hh:mm:ss").toStdString()
               << (page.timerWasOn ? " (timer on)" : "");
}

const QDate Monday(2026, 3, 16);

// The schedule with the main window's part played by the fixture: the
// calendar's date change loads the day list of the date from `items`, and
// SendPage records the page and lasts `pageSeconds` of clock time.
class ScheduleTimerTest : public ::testing::Test {
protected:
    ScheduleTimerTest()
        : clock(Monday, 6 * 3600),
          schedule(
              cursor, dayList, clock, Timer1,
              ScheduleTimer::Window{[this] { return calendar; },
                                    [this](const QDate& date) { setCalendar(date); },
                                    [this](const QString& message, const PageRequest& request) {
                                        attempts.append(request.attempt);
                                        return sendPage(message);
                                    }}) {
        setCalendar(Monday);
    }

    void setCalendar(const QDate& date) {
        calendar = date;
        ++dateChanges;
        QList<RowList::Row> rows;
        for (const Item& item : items[date])
            rows.append({0, item.time, item.message});
        dayList.assign(rows); // the items are given in time order
    }

    PageAttempt::Outcome sendPage(const QString& message) {
        EXPECT_FALSE(paging) << "a page started while another one was being sent";
        if (refusals > 0) {
            --refusals;
            return PageAttempt::Outcome::Busy;
        }
        paging = true;
        pages.push_back({message, clock.today(), QTime(0, 0).addSecs(clock.timeOfDaySeconds()),
                         Timer1.Enabled()});
        if (duringPage)
            duringPage();
        clock.advance(pageSeconds);
        paging = false;
        return outcomes.isEmpty() ? PageAttempt::Outcome::Sent : outcomes.takeFirst();
    }

    // Minimise at the given time of the clock's day.
    void minimiseAt(QTime time) {
        clock.set(clock.today(), time.msecsSinceStartOfDay() / 1000);
        schedule.startForToday();
    }

    // The real timer while it is on: a tick every second of clock time.
    void runUntil(const QDate& date, QTime end) {
        const auto endOf = [](const QDate& d, int seconds) {
            return d.startOfDay().addSecs(seconds);
        };
        const QDateTime last = date.startOfDay().addSecs(end.msecsSinceStartOfDay() / 1000);
        while (endOf(clock.today(), clock.timeOfDaySeconds()) < last) {
            clock.advance(1);
            Timer1.tick();
        }
    }
    void runUntil(QTime end) { runUntil(clock.today(), end); }

    QList<Page> pagesOn(const QDate& date) const {
        QList<Page> result;
        for (const Page& page : pages)
            if (page.date == date)
                result.append(page);
        return result;
    }

    std::map<QDate, QList<Item>> items;
    QList<PageAttempt::Outcome> outcomes; // what the next pages end with; sent when none
    QList<int> attempts;                  // which try each page was
    FakeClock clock;
    RowList dayList;
    PendingCursor cursor;
    FakeTimer Timer1;
    QDate calendar;
    int dateChanges = 0;
    int pageSeconds = 0;
    int refusals = 0;
    bool paging = false;
    std::function<void()> duringPage;
    QList<Page> pages;
    ScheduleTimer schedule;
};

Page page(const QString& message, const QDate& date, QTime began) {
    return {message, date, began, false};
}

TEST_F(ScheduleTimerTest, TakesOverTheTimerSwitchedOffWithAOneSecondInterval) {
    EXPECT_EQ(Timer1.Interval(), 1000);
    EXPECT_FALSE(Timer1.Enabled());
    EXPECT_FALSE(schedule.running());
    schedule.start();
    EXPECT_TRUE(Timer1.Enabled());
    schedule.stop();
    EXPECT_FALSE(Timer1.Enabled());
}

// The cursor goes to the first row strictly later than now, seconds counted:
// a row's minute is past once it has begun.
TEST_F(ScheduleTimerTest, FindNextPendingItemTakesTheFirstRowLaterThanNow) {
    items[Monday] = {{"08:00", "A"}, {"08:30", "B"}, {"09:00", "C"}};
    setCalendar(Monday);
    struct Case {
        QTime now;
        int index;
        QString time;
        QString message;
    };
    const Case cases[] = {
        {QTime(0, 0), 1, "08:00", "A"},      {QTime(7, 59, 59), 1, "08:00", "A"},
        {QTime(8, 0, 0), 2, "08:30", "B"},   {QTime(8, 29, 59), 2, "08:30", "B"},
        {QTime(8, 30, 10), 3, "09:00", "C"}, {QTime(8, 59, 59), 3, "09:00", "C"},
        {QTime(9, 0, 0), 0, "", ""},         {QTime(23, 59, 59), 0, "", ""},
    };
    for (const Case& c : cases) {
        cursor = PendingCursor{};
        clock.set(Monday, c.now.msecsSinceStartOfDay() / 1000);
        schedule.FindNextPendingItem();
        SCOPED_TRACE(c.now.toString().toStdString());
        EXPECT_EQ(cursor.PendingIndex, c.index);
        if (c.index > 0) {
            EXPECT_EQ(cursor.PendingTime, c.time);
            EXPECT_EQ(cursor.PendingMessage, c.message);
        }
        EXPECT_FALSE(cursor.RescanFromStart);
    }
}

TEST_F(ScheduleTimerTest, FindNextPendingItemWithNothingLeftKeepsTheMessageAndTheRescanFlag) {
    cursor = {5, "07:00", "OLD MESSAGE", true};
    schedule.FindNextPendingItem(); // empty day list
    EXPECT_EQ(cursor.PendingIndex, 0);
    EXPECT_EQ(cursor.PendingMessage, "OLD MESSAGE");
    EXPECT_TRUE(cursor.RescanFromStart);

    items[Monday] = {{"08:00", "A"}};
    setCalendar(Monday);
    cursor.RescanFromStart = false;
    clock.setTime(9, 0);
    schedule.FindNextPendingItem();
    EXPECT_EQ(cursor.PendingIndex, 0);
    EXPECT_EQ(cursor.PendingMessage, "OLD MESSAGE");
}

TEST_F(ScheduleTimerTest, FindNextPendingItemAfterARollOverTakesTheFirstRowWhateverItsTime) {
    items[Monday] = {{"08:00", "A"}, {"09:00", "B"}};
    setCalendar(Monday);
    clock.setTime(10, 0);
    cursor.RescanFromStart = true;
    schedule.FindNextPendingItem();
    EXPECT_EQ(cursor.PendingIndex, 1);
    EXPECT_EQ(cursor.PendingMessage, "A");
    EXPECT_FALSE(cursor.RescanFromStart);
    // The flag is consumed: the next placing looks at the time again.
    schedule.FindNextPendingItem();
    EXPECT_EQ(cursor.PendingIndex, 0);
}

TEST_F(ScheduleTimerTest, MinimiseJustBeforeAnItemsMinutePagesItWhenTheMinuteBegins) {
    items[Monday] = {{"08:30", "STAND UP"}, {"09:15", "LUNCH"}};
    setCalendar(Monday.addDays(-3)); // the user looked at another date
    minimiseAt(QTime(8, 29, 59));

    EXPECT_EQ(calendar, Monday);
    EXPECT_EQ(dayList.count(), 2);
    EXPECT_EQ(cursor.PendingIndex, 1);
    EXPECT_TRUE(Timer1.Enabled());

    Timer1.tick(); // still 08:29:59
    EXPECT_TRUE(pages.isEmpty());
    runUntil(QTime(8, 31));
    EXPECT_EQ(pages, QList<Page>{page("STAND UP", Monday, QTime(8, 30, 0))});
    EXPECT_EQ(cursor.PendingIndex, 2);
    EXPECT_EQ(cursor.PendingTime, "09:15");
    EXPECT_EQ(cursor.PendingMessage, "LUNCH");
    EXPECT_TRUE(Timer1.Enabled());
}

TEST_F(ScheduleTimerTest, MinimiseTenSecondsIntoAnItemsMinuteSkipsIt) {
    items[Monday] = {{"08:30", "STAND UP"}, {"08:45", "COFFEE"}};
    minimiseAt(QTime(8, 30, 10));
    EXPECT_EQ(cursor.PendingIndex, 2);
    runUntil(QTime(9, 0));
    EXPECT_EQ(pages, QList<Page>{page("COFFEE", Monday, QTime(8, 45, 0))});
}

// Each page switches the timer off while it is sent and on again after it;
// the next of three items at the same time waits for the next tick.
// Items due together are paged one right after the other, as fast as the
// channel takes them, not a tick apart.
TEST_F(ScheduleTimerTest, ThreeItemsAtTheSameTimeArePagedEachRightAfterTheOneBefore) {
    items[Monday] = {{"09:00", "ONE"}, {"09:00", "TWO"}, {"09:00", "THREE"}, {"09:30", "LATER"}};
    pageSeconds = 20;
    minimiseAt(QTime(8, 59, 58));
    runUntil(QTime(9, 5));

    EXPECT_EQ(pages, (QList<Page>{page("ONE", Monday, QTime(9, 0, 0)),
                                  page("TWO", Monday, QTime(9, 0, 20)),
                                  page("THREE", Monday, QTime(9, 0, 40))}));
    EXPECT_TRUE(Timer1.Enabled());
    EXPECT_EQ(cursor.PendingIndex, 4);
    EXPECT_EQ(cursor.PendingMessage, "LATER");
}

// An item whose time passed while an earlier page was being sent is paged as
// soon as that page ends; a failed page (the dialogue still ends) is not repeated.
TEST_F(ScheduleTimerTest, AnItemThatPassedDuringALongPageIsPagedAsItEnds) {
    items[Monday] = {{"09:00", "LONG"}, {"09:01", "SHORT"}};
    pageSeconds = 90;
    minimiseAt(QTime(8, 59, 59));
    runUntil(QTime(9, 10));
    EXPECT_EQ(pages, (QList<Page>{page("LONG", Monday, QTime(9, 0, 0)),
                                  page("SHORT", Monday, QTime(9, 1, 30))}));
}

TEST_F(ScheduleTimerTest, TheLastItemOfTheDayLeavesTheCursorAtZeroUntilTheRollOver) {
    items[Monday] = {{"20:00", "LAST"}};
    minimiseAt(QTime(19, 59));
    runUntil(QTime(20, 0, 1));
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(cursor.PendingIndex, 0);
    EXPECT_EQ(cursor.PendingMessage, "LAST"); // nobody reads it while the index is 0

    const int changes = dateChanges;
    runUntil(QTime(23, 59, 59));
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(dateChanges, changes);
    EXPECT_TRUE(Timer1.Enabled());
}

TEST_F(ScheduleTimerTest, AtMidnightTheNewDaysFirstItemIsPagedAtOnceAndLaterOnesAtTheirTime) {
    const QDate tuesday = Monday.addDays(1);
    items[Monday] = {{"23:00", "NIGHT"}};
    items[tuesday] = {{"00:00", "MIDNIGHT"}, {"07:00", "MORNING"}};
    minimiseAt(QTime(22, 0));
    runUntil(tuesday, QTime(8, 0));

    EXPECT_EQ(calendar, tuesday);
    EXPECT_EQ(pages, (QList<Page>{page("NIGHT", Monday, QTime(23, 0)),
                                  page("MIDNIGHT", tuesday, QTime(0, 0)),
                                  page("MORNING", tuesday, QTime(7, 0))}));
    EXPECT_EQ(cursor.PendingIndex, 0);
    EXPECT_FALSE(cursor.RescanFromStart);
}

TEST_F(ScheduleTimerTest, ARollOverIsNoticedAlsoWhenNothingIsPending) {
    const QDate tuesday = Monday.addDays(1);
    items[tuesday] = {{"07:00", "MORNING"}};
    minimiseAt(QTime(23, 0)); // nothing on Monday
    EXPECT_EQ(cursor.PendingIndex, 0);
    runUntil(tuesday, QTime(0, 0, 1));
    EXPECT_EQ(calendar, tuesday);
    EXPECT_EQ(cursor.PendingIndex, 1);
    EXPECT_EQ(cursor.PendingMessage, "MORNING");
    EXPECT_TRUE(pages.isEmpty());
}

// A roll-over onto a day without items leaves the flag set: an item the user
// adds later with a time already past is taken by the next Minimise and paged.
TEST_F(ScheduleTimerTest, ARollOverOntoAnEmptyDayKeepsRescanFromStartForTheNextMinimise) {
    const QDate tuesday = Monday.addDays(1);
    items[Monday] = {{"10:00", "MONDAY"}};
    minimiseAt(QTime(23, 59, 50));
    runUntil(tuesday, QTime(9, 0));
    EXPECT_EQ(calendar, tuesday);
    EXPECT_EQ(dayList.count(), 0);
    EXPECT_EQ(cursor.PendingIndex, 0);
    EXPECT_TRUE(cursor.RescanFromStart);

    schedule.stop(); // the window is shown; the user adds an item for 08:00
    items[tuesday] = {{"08:00", "ALREADY PAST"}};
    minimiseAt(QTime(9, 0, 5));
    EXPECT_EQ(cursor.PendingIndex, 1);
    EXPECT_FALSE(cursor.RescanFromStart);
    runUntil(QTime(9, 0, 6));
    EXPECT_EQ(pages, QList<Page>{page("ALREADY PAST", tuesday, QTime(9, 0, 6))});
}

// A computer that sleeps over several days: the first tick goes to today,
// not to the day after the old date, and goes on as at midnight: the first
// item at once, the next passed ones right after it, later ones at their time.
TEST_F(ScheduleTimerTest, AWakeAfterSeveralDaysGoesToTodayAndProceedsAsAtMidnight) {
    const QDate thursday = Monday.addDays(3);
    items[Monday.addDays(1)] = {{"08:00", "TUESDAY"}};
    items[thursday] = {{"08:00", "FIRST"}, {"09:00", "SECOND"}, {"11:00", "THIRD"}};
    minimiseAt(QTime(23, 0));

    clock.set(thursday, 10 * 3600); // asleep until Thursday 10:00
    Timer1.tick();
    EXPECT_EQ(calendar, thursday);
    runUntil(QTime(12, 0));
    EXPECT_EQ(pages, (QList<Page>{page("FIRST", thursday, QTime(10, 0)),
                                  page("SECOND", thursday, QTime(10, 0)),
                                  page("THIRD", thursday, QTime(11, 0))}));
}

// The timer only runs while the window is hidden; while it is shown time
// passes without ticks, and the next Minimise only pages later items.
TEST_F(ScheduleTimerTest, NothingIsPagedWhileTheWindowIsVisible) {
    items[Monday] = {{"08:30", "MISSED"}, {"09:00", "NEXT"}};
    minimiseAt(QTime(8, 0));
    schedule.stop(); // a tray double-click showed the window
    runUntil(QTime(8, 45));
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(cursor.PendingIndex, 1); // untouched by showing the window

    minimiseAt(QTime(8, 45));
    runUntil(QTime(9, 30));
    EXPECT_EQ(pages, QList<Page>{page("NEXT", Monday, QTime(9, 0))});
}

// A page refused because another one was being sent never reached the
// modem: the row stays pending and goes out at a later tick.
TEST_F(ScheduleTimerTest, APageRefusedWhileAnotherIsSentStaysPending) {
    items[Monday] = {{"09:00", "KEEP ME"}, {"10:00", "NEXT"}};
    minimiseAt(QTime(8, 59, 59));
    refusals = 1;
    runUntil(QTime(9, 0, 0));
    EXPECT_TRUE(pages.isEmpty());
    EXPECT_EQ(cursor.PendingIndex, 1);
    EXPECT_TRUE(Timer1.Enabled());
    runUntil(QTime(9, 0, 1));
    EXPECT_EQ(pages, QList<Page>{page("KEEP ME", Monday, QTime(9, 0, 1))});
    EXPECT_EQ(cursor.PendingIndex, 2);
}

// Time texts that are not a time of day (only hand-made files hold them;
// the day list sorts them last) are never paged: the cursor passes them.
TEST_F(ScheduleTimerTest, RowsWhoseTimeIsNotATimeAreNeverPaged) {
    const QDate tuesday = Monday.addDays(1);
    items[Monday] = {{"08:00", "GOOD"}, {"8 o'clock", "BAD"}, {"", "EMPTY"}};
    items[tuesday] = {{"noon", "BAD"}};
    minimiseAt(QTime(7, 0));
    runUntil(QTime(9, 0));
    EXPECT_EQ(pages, QList<Page>{page("GOOD", Monday, QTime(8, 0))});
    EXPECT_EQ(cursor.PendingIndex, 0);

    // Even right after a roll-over, when the first row is taken whatever its time.
    runUntil(tuesday, QTime(1, 0));
    EXPECT_EQ(pages.size(), 1);
    EXPECT_EQ(cursor.PendingIndex, 0);
    EXPECT_TRUE(cursor.RescanFromStart);

    // A cursor placed on such a row by hand is moved on, nothing paged.
    items[tuesday] = {{"02:00", "TWO"}, {"x", "BAD"}, {"03:00", "THREE"}};
    setCalendar(tuesday);
    cursor = {2, "x", "BAD", false};
    Timer1.tick();
    EXPECT_EQ(cursor.PendingIndex, 3);
    EXPECT_EQ(cursor.PendingMessage, "THREE");
    EXPECT_EQ(pages.size(), 1);
}

// The pending texts are copies: a row changed after the cursor moved onto it
// is paged as it was when the cursor was placed.
TEST_F(ScheduleTimerTest, PagesTheTextsCopiedWhenTheCursorWasPlaced) {
    items[Monday] = {{"09:00", "ORIGINAL"}};
    minimiseAt(QTime(8, 0));
    dayList.setSubItem(1, "CHANGED");
    runUntil(QTime(9, 0));
    EXPECT_EQ(pages, QList<Page>{page("ORIGINAL", Monday, QTime(9, 0))});
}

} // namespace

// Another program changed today's files: the list is read afresh and the
// cursor goes to the first row later than now, also right after a roll-over
// onto an empty day (nothing past is paged); the flag stays for Minimise.
TEST_F(ScheduleTimerTest, FollowingChangedDayFilesPlacesTheCursorAfterNowAndKeepsTheRescanFlag) {
    minimiseAt(QTime(0, 0, 30));
    cursor.RescanFromStart = true; // a roll-over onto a day without items
    items[Monday] = {{"00:00", "PAST"}, {"07:00", "LATER"}};
    clock.setTime(6, 0);
    EXPECT_TRUE(schedule.holdsToday());
    const int changes = dateChanges;
    schedule.followChangedDayFiles();
    EXPECT_EQ(dateChanges, changes + 1) << "the list is read afresh";
    EXPECT_EQ(dayList.count(), 2);
    EXPECT_EQ(cursor.PendingIndex, 2);
    EXPECT_EQ(cursor.PendingMessage, QStringLiteral("LATER"));
    EXPECT_TRUE(cursor.RescanFromStart);
    EXPECT_FALSE(schedule.pendingDue());

    runUntil(QTime(7, 0));
    EXPECT_EQ(pages, (QList<Page>{page("LATER", Monday, QTime(7, 0))}));
}

TEST_F(ScheduleTimerTest, ThePendingRowIsDueFromTheFirstSecondOfItsMinuteUntilItIsPaged) {
    items[Monday] = {{"08:30", "A"}};
    minimiseAt(QTime(8, 29, 59));
    EXPECT_FALSE(schedule.pendingDue());
    clock.setTime(8, 30);
    EXPECT_TRUE(schedule.pendingDue());
    Timer1.tick();
    EXPECT_FALSE(schedule.pendingDue()) << "paged: nothing is pending";
    EXPECT_EQ(cursor.PendingIndex, 0);

    // Past midnight the list is yesterday's until the tick rolls over.
    clock.set(Monday.addDays(1), 1);
    EXPECT_FALSE(schedule.holdsToday());
    Timer1.tick();
    EXPECT_TRUE(schedule.holdsToday());
}

// A reload places the cursor by what was already looked at and paged, not by
// the time it happens to run: a row whose minute came after both the list's
// last reading and the first change noticed since is paged at the next tick,
// however late the reload; an earlier one is not; a row paged before the
// reload is not paged again wherever it moved, while an equal row beside it
// still is; a row removed before its minute is not paged.
TEST_F(ScheduleTimerTest, FollowingChangedDayFilesPagesWhatCameDueSinceTheLastLookOnce) {
    struct Case {
        const char* what;
        QList<Item> before; // Monday's items at Minimise, 08:00
        QTime runTo;        // the schedule runs until then
        QList<Item> after;  // Monday's items once changed
        std::optional<QTime> changedSince;
        QTime reloadAt;
        QList<Page> pages; // until noon
    };
    const Case cases[] = {
        {"added for a minute that came before a late reload",
         {{"09:00", "FIRST"}},
         QTime(8, 0),
         {{"08:30", "ADDED"}, {"09:00", "FIRST"}, {"noon", "NOT A TIME"}},
         QTime(8, 20),
         QTime(8, 45),
         {page("ADDED", Monday, QTime(8, 45, 1)), page("FIRST", Monday, QTime(9, 0))}},
        {"added for a minute before the list was read",
         {{"09:00", "FIRST"}},
         QTime(8, 0),
         {{"07:30", "EARLIER"}, {"09:00", "FIRST"}},
         std::nullopt,
         QTime(8, 10),
         {page("FIRST", Monday, QTime(9, 0))}},
        {"added for a minute that had passed when the change was noticed",
         {{"09:00", "FIRST"}},
         QTime(8, 0),
         {{"08:15", "PASSED"}, {"09:00", "FIRST"}},
         QTime(8, 20),
         QTime(8, 20),
         {page("FIRST", Monday, QTime(9, 0))}},
        {"paged rows moved down by a row added before them",
         {{"08:10", "A"}, {"08:20", "B"}, {"09:00", "C"}},
         QTime(8, 25),
         {{"08:10", "A"}, {"08:15", "NEW"}, {"08:20", "B"}, {"09:00", "C"}},
         QTime(8, 12),
         QTime(8, 25),
         {page("A", Monday, QTime(8, 10)), page("B", Monday, QTime(8, 20)),
          page("NEW", Monday, QTime(8, 25, 1)), page("C", Monday, QTime(9, 0))}},
        {"two equal rows of which one was paged",
         {{"08:10", "SAME"}},
         QTime(8, 15),
         {{"08:10", "SAME"}, {"08:10", "SAME"}},
         QTime(8, 5),
         QTime(8, 15),
         {page("SAME", Monday, QTime(8, 10)), page("SAME", Monday, QTime(8, 15, 1))}},
        {"removed before its minute, another added for it",
         {{"08:30", "GONE"}, {"09:00", "FIRST"}},
         QTime(8, 10),
         {{"08:30", "ADDED"}, {"09:00", "FIRST"}},
         QTime(8, 20),
         QTime(8, 20),
         {page("ADDED", Monday, QTime(8, 30)), page("FIRST", Monday, QTime(9, 0))}},
    };
    const auto seconds = [](QTime time) { return time.msecsSinceStartOfDay() / 1000; };
    // Each case on a day of its own: a date never pages an item twice, so
    // the cases must not share one.
    QDate day = Monday;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        clock.set(day, 0);
        items[day] = c.before;
        minimiseAt(QTime(8, 0));
        runUntil(c.runTo);
        items[day] = c.after;
        clock.set(day, seconds(c.reloadAt));
        schedule.followChangedDayFiles(c.changedSince ? std::optional<int>(seconds(*c.changedSince))
                                                      : std::nullopt);
        runUntil(QTime(12, 0));
        QList<Page> expected = c.pages;
        for (Page& p : expected)
            p.date = day;
        EXPECT_EQ(pages, expected);
        day = day.addDays(1);
    }
}

// A page that failed for a reason that may pass is tried again, the set
// number of times and minutes apart; one whose settings are wrong is not; a
// retry waits behind an item that is due at the same moment.
TEST_F(ScheduleTimerTest, FailedPagesAreTriedAgainOnlyForReasonsThatMayPass) {
    using Outcome = PageAttempt::Outcome;
    struct Case {
        const char* what;
        QList<Item> items;
        QList<Outcome> outcomes;
        QList<std::pair<const char*, QTime>> pages;
        QList<int> attempts;
    };
    const Case cases[] = {
        {"no answer, a modem error, then sent",
         {{"09:00", "A"}},
         {Outcome::NoAnswer, Outcome::ModemError},
         {{"A", QTime(9, 0)}, {"A", QTime(9, 10)}, {"A", QTime(9, 20)}},
         {1, 2, 3}},
        {"a line that goes down every time: two retries and no more",
         {{"09:00", "A"}},
         {Outcome::HungUp, Outcome::HungUp, Outcome::HungUp, Outcome::HungUp},
         {{"A", QTime(9, 0)}, {"A", QTime(9, 10)}, {"A", QTime(9, 20)}},
         {1, 2, 3}},
        {"a key map that lacks codes: never again",
         {{"09:00", "A"}},
         {Outcome::BadKeyMap},
         {{"A", QTime(9, 0)}},
         {1}},
        {"the retry comes after the item due at its moment",
         {{"09:00", "A"}, {"09:10", "B"}},
         {Outcome::PortUnavailable},
         {{"A", QTime(9, 0)}, {"B", QTime(9, 10)}, {"A", QTime(9, 10, 1)}},
         {1, 1, 2}},
    };
    schedule.setRetries(2, 10);
    QDate day = Monday; // each case on a day of its own
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pages.clear();
        attempts.clear();
        items[day] = c.items;
        outcomes = c.outcomes;
        clock.set(day, 0);
        minimiseAt(QTime(8, 0));
        runUntil(QTime(9, 45));
        QList<Page> expected;
        for (const auto& [message, began] : c.pages)
            expected.append(page(message, day, began));
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(attempts, c.attempts);
        day = day.addDays(1);
    }
}

// Two equal items of one date (the same time and message in the date's file
// and its weekday's file) are two items: each page that fails is tried again
// on its own, at most the set number of times and minutes apart, and no try
// stays due once it was made.
TEST_F(ScheduleTimerTest, EqualItemsOfTwoFilesAreEachTriedAgainOnTheirOwn) {
    using Outcome = PageAttempt::Outcome;
    schedule.setRetries(2, 5);
    struct Case {
        const char* what;
        QList<Outcome> outcomes;
        QList<QTime> began;
        QList<int> attempts;
    };
    const Case cases[] = {
        {"the server down all along: three tries each, five minutes apart",
         QList<Outcome>(8, Outcome::NoConnection),
         {QTime(12, 0), QTime(12, 0), QTime(12, 5), QTime(12, 5, 1), QTime(12, 10),
          QTime(12, 10, 1)},
         {1, 1, 2, 2, 3, 3}},
        {"the server back for the first retries: one retry each",
         {Outcome::NoConnection, Outcome::NoConnection},
         {QTime(12, 0), QTime(12, 0), QTime(12, 5), QTime(12, 5, 1)},
         {1, 1, 2, 2}},
    };
    QDate day = Monday;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        items[day] = {{"12:00", "TWIN"}, {"12:00", "TWIN"}};
        pages.clear();
        attempts.clear();
        outcomes = c.outcomes;
        clock.set(day, 0);
        minimiseAt(QTime(11, 59));
        runUntil(QTime(13, 0));
        QList<Page> expected;
        for (const QTime& began : c.began)
            expected.append(page("TWIN", day, began));
        EXPECT_EQ(pages, expected);
        EXPECT_EQ(attempts, c.attempts);
        day = day.addDays(1);
    }
}
