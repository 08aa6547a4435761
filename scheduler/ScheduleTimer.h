#pragma once

#include "dispatch/PageRequest.h"
#include "scheduler/DueItems.h"
#include "scheduler/PagedItems.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class RowList;
class ScheduleHorizon;
class Timer;
struct PendingCursor;

// The schedule: while the main window is hidden, Timer1 ticks once a second
// and pages the day-list row the pending cursor stands on once its time of
// day has come, then moves the cursor to the next row. When several items
// are due at once (a minute full of items, items caught up) they are paged
// one after the other in the same tick, as fast as the channel takes them,
// in the list's order, so an item due meanwhile takes its place in time. The
// tick also notices a new day and reloads the day list for it.
//
// The day list holds today's rows in time order whenever the timer runs
// (every way to hide the window sets the calendar to today first). A row
// whose time text is not a time of day is never paged: the cursor passes
// over it.
//
// Every page is kept by the date of its list (PagedItems), and wherever the
// cursor is placed the rows that date already paged are passed over, one
// row per page: an item is never paged twice for the same date, also when
// the clock is set back (by hand, or in the hour that comes twice when
// summer time ends) and the list is read again, or the program restarts.
//
// No item falls due unseen: the schedule keeps the moment up to which it
// has looked (ScheduleHorizon). When it starts again (at the program's
// start, or when the window is hidden again) and when the day rolls over
// past whole days (a computer that slept), the items that fell due since
// then are caught up. With a late limit, those still within it are paged at
// once, oldest first, before the pending row; the others, and every pending
// row whose time is more than the limit ago when its tick comes (after a
// sleep, a jump of the clock, or a long wait behind other pages), are
// missed: recorded, never paged. Without a limit a pending row is paged
// however late, as always, and items caught up are missed.
//
// With retries set, a page that fails for a reason that may pass is tried
// again that many times, the set minutes apart; a retry goes only when no
// item is due (one page at a time on one modem), and its time and try are
// kept with what was paged, so a restart keeps them. Each page of each item
// has its own retries (two equal items in two day files are two items), and
// what is kept never asks for more tries than the settings allow. The late
// limit holds for retries too.
//
// A page cut short because the program ended during it (its record says
// "interrupted") is not found missed at the next start: it is paged again
// when the late limit lets it, and otherwise done with.
//
// An item pages each of its targets (its recipients, each group opened into
// its members) one after the other, each its own page with its own record,
// retries and missed record; a page that fails does not stop the rest. What
// was paged is kept per target, so an item whose pages were cut short pages
// at the next start only the targets not yet paged (within the late limit
// when one is set), never one already paged.
class ScheduleTimer {
public:
    // An item whose time passed with no page.
    struct Missed {
        DueItem item;
        int lateSeconds = 0;    // how long ago its time was when it was found
        bool pastLimit = false; // late beyond the limit (else: the schedule was not running)
        PageTarget target = {}; // whom the page was for
        bool operator==(const Missed&) const = default;
    };

    // What belongs to the main window.
    struct Window {
        // Calendar1's Value.
        std::function<QDate()> calendarValue;
        // Sets Calendar1's Value; its date change reloads the day list for
        // the date before this returns, also when the date was already
        // selected (rows added or changed meanwhile are read afresh).
        std::function<void(const QDate&)> setCalendarValue;
        // Pages the message through the run's one modem dialogue and returns
        // its outcome once the dialogue is over; Busy when it was refused at
        // once because another page is being sent. The request tells the
        // page log the item's time text, how late the page is and which try.
        std::function<PageAttempt::Outcome(const QString& PendingMessage,
                                           const PageRequest& request)>
            SendPage;
        // The items of the day files that fell due after the first moment
        // and no later than the second (DueItems::between); nothing is
        // caught up when empty.
        std::function<QList<DueItem>(const QDateTime&, const QDateTime&)> dueBetween = {};
        // Items found missed, at once each time some are found; they count
        // as paged from then on.
        std::function<void(const QList<Missed>&)> missed = {};
        // The targets of an item naming these recipients (the names its
        // record keeps, "DANA;NIGHT SHIFT"), in order, the recipients read
        // afresh. Asked only of items that name someone; without it every
        // item pages the default recipient.
        std::function<QList<PageTarget>(const QString& recipients)> targetsOf = {};
    };

    // Takes over Timer1: interval 1000 ms, off, its tick handler set here.
    // paged: what was paged by date; a record of the schedule's own, kept
    // in memory, when null.
    // horizon: where the moment looked up to is kept; in memory when null.
    ScheduleTimer(PendingCursor& cursor, const RowList& dayList, const Clock& clock, Timer& Timer1,
                  Window window, PagedItems* paged = nullptr, ScheduleHorizon* horizon = nullptr);
    ~ScheduleTimer();

    ScheduleTimer(const ScheduleTimer&) = delete;
    ScheduleTimer& operator=(const ScheduleTimer&) = delete;

    // Places the cursor on the first row whose time of day is later than now
    // (or, once after a day roll-over, on the first row whatever its time)
    // and that was not paged for the list's date; PendingIndex 0 when there
    // is none. The list counts as read now: what a later reload takes up is
    // measured from here.
    void FindNextPendingItem();

    // The tick: day roll-over, then the page of the pending row when it is due.
    // The roll-over follows the date the clock shows, forward or back: the
    // day list becomes that date's. Forward, the first row not yet paged is
    // pending whatever its time (rows passed while the computer slept);
    // back (the clock set back over midnight), the first row later than now
    // not yet paged.
    void Timer1_Timer();

    // The schedule part of Minimise: the calendar back to today (reloading
    // the day list), the cursor placed, the timer on. The caller then hides
    // the window.
    void startForToday();

    // Today's day files were changed by another program while the schedule
    // runs unseen: today's rows are read afresh and the cursor goes to the
    // first row (list order, valid times only) whose time is later than the
    // list's last reading and that was not paged today. A row whose minute
    // came meanwhile is thus paged at the next tick, however late the reload
    // came; one whose minute had passed when the list was read is not; and
    // nothing is paged twice: rows paged today are matched by time and
    // message, one row per page, and the cursor passes over them. After the
    // clock was set back, the last reading counts as now at the latest.
    // changedSince: the time of day (seconds) from which the files may have
    // differed from the list (the first change noticed since the last
    // reading); a row of an earlier minute was not in the files when its
    // minute came, so it is not paged either. Nothing: the last reading.
    // The timer is not switched; RescanFromStart stays for the next Minimise.
    void followChangedDayFiles(std::optional<int> changedSince = std::nullopt);
    // Whether the day list is today's (false from midnight until the tick
    // that rolls over).
    bool holdsToday() const;
    // Whether the pending row's time has come: the next tick pages it.
    bool pendingDue() const;

    // Switches the timer on (the load with complete settings) or off (the
    // window is being shown). Switched on, it first catches up the items
    // that fell due since the schedule last looked (none the first time
    // ever); switched off, it keeps the moment it looked up to.
    void start();
    void stop();
    bool running() const;

    // Pages later than this many seconds after their item's time are not
    // sent but missed; 0 (the default) sends them however late.
    void setLateLimit(int seconds) { m_lateLimit = seconds; }
    int lateLimit() const { return m_lateLimit; }
    // A failed page is tried again up to `count` times, `minutes` apart; 0: never.
    // Retries already kept that ask for more tries are ended.
    void setRetries(int count, int minutes) {
        m_retries = count;
        m_retryMinutes = minutes;
        m_paged.holdRetriesTo(count);
    }
    // When the schedule pages next as it stands: now for an item caught up,
    // a retry's moment, or the pending row's time; invalid when none of them.
    QDateTime nextPageMoment() const;
    // An item caught up within the late limit, waiting to be paged, with
    // the targets it still pages.
    struct Overdue {
        DueItem item;
        QList<PageTarget> targets;
    };
    // Items caught up within the late limit, waiting to be paged, oldest first.
    const QList<Overdue>& overdue() const { return m_overdue; }

    static constexpr int Interval = 1000; // milliseconds between ticks

private:
    void advance();
    // Catches up what fell due since the schedule last looked.
    void resume();
    // The items that fell due after `after` and up to `until` and were not
    // paged for their date: queued when within the late limit, else missed.
    void catchUp(const QDateTime& after, const QDateTime& until);
    // Pages the oldest queued item (or finds it missed); false when the
    // page was refused because another one was being sent.
    bool pageOverdue();
    // Passes over pending rows later than the limit, reporting them missed.
    void passStaleRows();
    // What one step of a tick did: paged (or passed over) an item, found a
    // page refused (another one was under way, or the schedule stopped), or
    // found nothing due.
    enum class Step { Paged, Refused, Nothing };
    // Pages what is due first: an item caught up, the pending row, or else a retry.
    Step pageNext();
    // Pages the pending row when its time has come.
    Step pagePendingRow();
    // Tries again the page whose retry is due first, if any.
    void pageRetry();
    // Sends a scheduled page to `target`, the timer off meanwhile; Busy when refused.
    PageAttempt::Outcome send(const QString& time, const QString& message, int lateSeconds,
                              int attempt, const PageTarget& target);
    // Pages the item's `targets` one after the other, each kept as it
    // begins and ends; `sent` is told of each target done with. Busy when
    // a page was refused (it and the rest are left), or the schedule was
    // stopped during a page (the rest are left); Sent otherwise.
    PageAttempt::Outcome pageTargets(const QDate& date, const QString& time, const QString& message,
                                     int lateSeconds, const QList<PageTarget>& targets,
                                     const std::function<void()>& sent = {});
    // The row kept for a page of the item to `target`.
    static PagedItems::Row rowOf(const QDate& date, const QString& time, const QString& message,
                                 const PageTarget& target);
    // The row kept for a page just sent, with its retry when one follows.
    PagedItems::Row keptRow(PagedItems::Row row, PageAttempt::Outcome outcome, int attempt) const;
    bool triesAgain(PageAttempt::Outcome outcome, int attempt) const {
        return m_retries > 0 && PageAttempt::temporary(outcome) && attempt <= m_retries;
    }
    bool pastLimit(int lateSeconds) const { return m_lateLimit > 0 && lateSeconds > m_lateLimit; }
    // Keeps the missed items as paged (unless they are kept already) and tells of them.
    void reportMissed(const QList<Missed>& missed, bool kept = false);
    void lookedAt(const QDateTime& moment, bool keepNow = false);
    // The rows of the list its date already paged to every target, matched
    // by time, message and target in list order, one row per page.
    QSet<int> pagedRows() const;
    // The targets the list's row `number` has not paged yet, matched as pagedRows does.
    QList<PageTarget> targetsLeft(int number) const;
    // Walks the list's rows, each with the targets its date has not paged
    // yet, until `visit` returns false.
    void matchPages(const std::function<bool(int, const QList<PageTarget>&)>& visit) const;
    // The targets of an item naming `recipients`: the default recipient when none.
    QList<PageTarget> targetsOf(const QString& recipients) const;
    // The target of a page kept as to `name` through `group`, read afresh.
    PageTarget targetNamed(const QString& name, const QString& group) const;
    // The list was read for placing the cursor: from now on it is what pages
    // and a later reload are measured against.
    void markRead();

    PendingCursor& m_cursor;
    const RowList& m_dayList;
    const Clock& m_clock;
    Timer& m_Timer1;
    Window m_window;
    std::unique_ptr<PagedItems> m_ownPaged; // the record when none was given
    PagedItems& m_paged;                    // what was paged, by date
    int m_readTime = -1; // time of day (seconds) the list was last read for placing
    // Rows of the list found already paged when it was read: the cursor passes over them.
    QSet<int> m_pagedBeforeRead;
    std::unique_ptr<ScheduleHorizon> m_ownHorizon; // the moment looked up to, when none was given
    ScheduleHorizon& m_horizon;
    int m_lateLimit = 0;      // seconds; 0 = no limit
    int m_retries = 0;        // further tries of a page that failed for a passing reason
    int m_retryMinutes = 0;   // between them, given with the count
    QList<Overdue> m_overdue; // caught up within the limit, oldest first
    bool m_sending = false;   // a page is being sent
    // Stopped while a page was sent: the timer stays off, and the item's
    // other targets wait for the schedule to start again.
    bool m_stopAsked = false;
};
