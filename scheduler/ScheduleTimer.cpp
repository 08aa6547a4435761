#include "scheduler/ScheduleTimer.h"

#include "platform/Clock.h"
#include "platform/TimeOfDay.h"
#include "platform/Timer.h"
#include "schedule/RowList.h"
#include "scheduler/PagedItems.h"
#include "scheduler/PendingCursor.h"
#include "scheduler/ScheduleHorizon.h"

#include <QHash>
#include <QTime>
#include <algorithm>

namespace {

// The time of day of a time text in seconds (hours and minutes, seconds 0),
// or nothing for a text that is not a time: such a row is never paged.
std::optional<int> timeOfDay(const QString& timeText) {
    return TimeOfDay::secondsOfTimeText(timeText);
}

QDateTime momentOf(const QDate& date, int secondsOfDay) {
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(secondsOfDay * 1000));
}

} // namespace

ScheduleTimer::ScheduleTimer(PendingCursor& cursor, const RowList& dayList, const Clock& clock,
                             Timer& Timer1, Window window, PagedItems* paged,
                             ScheduleHorizon* horizon)
    : m_cursor(cursor), m_dayList(dayList), m_clock(clock), m_Timer1(Timer1),
      m_window(std::move(window)), m_ownPaged(paged ? nullptr : std::make_unique<PagedItems>()),
      m_paged(paged ? *paged : *m_ownPaged),
      m_ownHorizon(horizon ? nullptr : std::make_unique<ScheduleHorizon>()),
      m_horizon(horizon ? *horizon : *m_ownHorizon) {
    m_Timer1.setEnabled(false);
    m_Timer1.setInterval(Interval);
    m_Timer1.setTimerHandler([this] { Timer1_Timer(); });
}

ScheduleTimer::~ScheduleTimer() = default;

void ScheduleTimer::FindNextPendingItem() {
    markRead();
    m_pagedBeforeRead = pagedRows();
    const int now = m_clock.timeOfDaySeconds();
    m_cursor.PendingIndex = 0;
    while (m_cursor.PendingIndex < m_dayList.count()) {
        ++m_cursor.PendingIndex;
        const RowList::Row& row = m_dayList.row(m_cursor.PendingIndex);
        m_cursor.PendingTime = row.text;
        const std::optional<int> time = timeOfDay(row.text);
        if (!time)
            continue; // not a time: passed over, also right after a roll-over
        if (m_pagedBeforeRead.contains(m_cursor.PendingIndex))
            continue; // paged for this date already
        if (m_cursor.RescanFromStart) {
            m_cursor.PendingMessage = row.subItem;
            m_cursor.RescanFromStart = false;
            return;
        }
        if (*time > now) {
            m_cursor.PendingMessage = row.subItem;
            return;
        }
    }
    // Nothing pending; the texts keep what they held (nobody reads them now).
    m_cursor.PendingIndex = 0;
}

void ScheduleTimer::Timer1_Timer() {
    // A new day (or the first tick after a sleep of several days): the items
    // of the days before that fell due unseen are caught up, then today's
    // rows, and the first of them is pending whatever its time. A clock set
    // back over midnight: that date's rows, from the first later than now.
    const QDate today = m_clock.today();
    const QDate listed = m_window.calendarValue();
    if (listed != today) {
        const bool forward = !listed.isValid() || listed < today;
        if (forward)
            catchUp(m_horizon.lookedUntil(), today.startOfDay().addMSecs(-1));
        m_window.setCalendarValue(today);
        m_cursor.RescanFromStart = forward;
        FindNextPendingItem();
    }
    lookedAt(m_clock.now());

    // A backlog drains at the channel's speed: while more is due, each page
    // follows the one before at once instead of at the next tick. A refused
    // page, a schedule stopped meanwhile or a new day waits for the next tick.
    while (pageNext() == Step::Paged && running() && holdsToday() &&
           (!m_overdue.isEmpty() || pendingDue()))
        lookedAt(m_clock.now());
}

ScheduleTimer::Step ScheduleTimer::pageNext() {
    // Items caught up come first, oldest first.
    if (!m_overdue.isEmpty())
        return pageOverdue() ? Step::Paged : Step::Refused;
    passStaleRows();
    const Step step = pagePendingRow();
    if (step == Step::Nothing)
        pageRetry(); // only when no item is due
    return step;
}

ScheduleTimer::Step ScheduleTimer::pagePendingRow() {
    if (m_cursor.PendingIndex <= 0)
        return Step::Nothing;
    const std::optional<int> time = timeOfDay(m_cursor.PendingTime);
    if (time) {
        const int now = m_clock.timeOfDaySeconds();
        if (*time > now)
            return Step::Nothing;
        const QDate date = m_window.calendarValue(); // the page is kept under the list's date
        const QList<PageTarget> left = targetsLeft(m_cursor.PendingIndex);
        if (left.isEmpty()) {
            advance(); // caught up meanwhile: done with
            return Step::Paged;
        }
        // Should the program end during the page, its next start finds the
        // item not looked at yet and catches it up.
        lookedAt(momentOf(date, *time).addMSecs(-1), true);
        const QString pendingTime = m_cursor.PendingTime;
        const QString pendingMessage = m_cursor.PendingMessage;
        // How late against the item's time of day, for the page log: a page
        // that waited behind another one, or for a computer that slept.
        // A page refused because another one was being sent never reached
        // the modem: the row stays pending and is paged at a later tick.
        if (pageTargets(date, pendingTime, pendingMessage, now - *time, left) ==
            PageAttempt::Outcome::Busy)
            return Step::Refused;
        // Done with, whatever the outcomes: no placing of the cursor pages it again.
        lookedAt(m_clock.now());
    }
    advance();
    return Step::Paged;
}

void ScheduleTimer::pageRetry() {
    const QDateTime now = m_clock.now();
    const std::optional<PagedItems::Row> row = m_paged.retryDue(now);
    if (!row)
        return;
    // A row that asks for more tries than the settings allow (a record
    // written under other settings, or by hand) is held to them.
    if (m_retries <= 0 || row->retry > m_retries + 1) {
        m_paged.setRetry(*row, 0);
        return;
    }
    const std::optional<int> time = timeOfDay(row->time);
    const QDateTime due = momentOf(row->date, time.value_or(0));
    const int late = int(due.secsTo(now));
    const PageTarget target = targetNamed(row->recipient, row->group);
    if (!time || pastLimit(late)) {
        m_paged.setRetry(*row, 0);
        if (time)
            reportMissed({{{due, row->time, row->message}, late, true, target}}, true);
        return;
    }
    const PageAttempt::Outcome outcome = send(row->time, row->message, late, row->retry, target);
    if (outcome == PageAttempt::Outcome::Busy)
        return; // still due
    if (triesAgain(outcome, row->retry))
        m_paged.setRetry(*row, row->retry + 1, m_clock.now().addSecs(m_retryMinutes * 60));
    else
        m_paged.setRetry(*row, 0);
}

PageAttempt::Outcome ScheduleTimer::send(const QString& time, const QString& message,
                                         int lateSeconds, int attempt, const PageTarget& target) {
    PageRequest request = PageRequest::scheduled(time, lateSeconds);
    request.attempt = attempt;
    request.retryFollows = m_retries > 0 && attempt <= m_retries;
    request.target = target;
    // Off while the page is sent, so no second tick starts a second page;
    // on again after it unless the schedule was stopped meanwhile.
    m_Timer1.setEnabled(false);
    m_sending = true;
    m_stopAsked = false;
    const PageAttempt::Outcome outcome = m_window.SendPage(message, request);
    m_sending = false;
    if (!m_stopAsked)
        m_Timer1.setEnabled(true);
    return outcome;
}

PageAttempt::Outcome ScheduleTimer::pageTargets(const QDate& date, const QString& time,
                                                const QString& message, int lateSeconds,
                                                const QList<PageTarget>& targets,
                                                const std::function<void()>& sent) {
    const QDateTime began = m_clock.now();
    for (qsizetype at = 0; at < targets.size(); ++at) {
        // A target after the first waited for the pages before it.
        const int late = lateSeconds + int(began.secsTo(m_clock.now()));
        const PagedItems::Row row = rowOf(date, time, message, targets.at(at));
        // Kept as under way meanwhile: should the program end during the
        // page, its next start knows the page was cut short.
        m_paged.begin(row);
        const PageAttempt::Outcome outcome = send(time, message, late, 1, targets.at(at));
        if (outcome == PageAttempt::Outcome::Busy) {
            m_paged.end(std::nullopt);
            return outcome;
        }
        m_paged.end(keptRow(row, outcome, 1));
        if (sent)
            sent();
        // Stopped during the page (the program is ending): the other
        // targets are paged when the schedule runs again.
        if (m_stopAsked && at + 1 < targets.size())
            return PageAttempt::Outcome::Busy;
    }
    return PageAttempt::Outcome::Sent;
}

PagedItems::Row ScheduleTimer::rowOf(const QDate& date, const QString& time, const QString& message,
                                     const PageTarget& target) {
    PagedItems::Row row{date, time, message};
    row.recipient = target.name;
    row.group = target.group;
    return row;
}

PagedItems::Row ScheduleTimer::keptRow(PagedItems::Row row, PageAttempt::Outcome outcome,
                                       int attempt) const {
    if (triesAgain(outcome, attempt)) {
        row.retry = attempt + 1;
        row.retryAt = m_clock.now().addSecs(m_retryMinutes * 60);
    }
    return row;
}

void ScheduleTimer::startForToday() {
    m_window.setCalendarValue(m_clock.today());
    // Caught up before the cursor is placed, so that it passes over what
    // the catching up found missed.
    if (!running())
        resume();
    FindNextPendingItem();
    start();
}

void ScheduleTimer::followChangedDayFiles(std::optional<int> changedSince) {
    const int now = m_clock.timeOfDaySeconds();
    // A reading or change noted before the clock was set back counts as now:
    // rows later than now that were not paged stay due.
    const int since = std::min(std::max(m_readTime, changedSince.value_or(m_readTime)), now);
    m_window.setCalendarValue(m_clock.today());

    m_pagedBeforeRead = pagedRows();
    m_cursor.PendingIndex = 0;
    for (int number = 1; number <= m_dayList.count(); ++number) {
        const RowList::Row& row = m_dayList.row(number);
        const std::optional<int> time = timeOfDay(row.text);
        if (!time || *time <= since)
            continue; // never paged, or its minute had passed when it was looked at
        if (m_pagedBeforeRead.contains(number))
            continue;
        if (m_cursor.PendingIndex == 0) {
            m_cursor.PendingIndex = number;
            m_cursor.PendingTime = row.text;
            m_cursor.PendingMessage = row.subItem;
        }
    }
    // Nothing pending: the texts keep what they held, as FindNextPendingItem leaves them.
    m_readTime = now;
}

QDateTime ScheduleTimer::nextPageMoment() const {
    QDateTime next;
    const auto consider = [&next](const QDateTime& moment) {
        if (moment.isValid() && (!next.isValid() || moment < next))
            next = moment;
    };
    if (!m_overdue.isEmpty())
        consider(m_clock.now());
    if (const std::optional<PagedItems::Row> retry = m_paged.nextRetry())
        consider(retry->retryAt);
    if (m_cursor.PendingIndex > 0)
        if (const std::optional<int> time = timeOfDay(m_cursor.PendingTime))
            consider(momentOf(m_window.calendarValue(), *time));
    return next;
}

bool ScheduleTimer::holdsToday() const {
    return m_window.calendarValue() == m_clock.today();
}

bool ScheduleTimer::pendingDue() const {
    if (m_cursor.PendingIndex <= 0)
        return false;
    const std::optional<int> time = timeOfDay(m_cursor.PendingTime);
    return time && *time <= m_clock.timeOfDaySeconds();
}

void ScheduleTimer::start() {
    if (!running())
        resume();
    m_Timer1.setEnabled(true);
}

void ScheduleTimer::stop() {
    m_Timer1.setEnabled(false);
    if (m_sending)
        m_stopAsked = true;
    // What was looked at is kept as it stands: items due from now on fall
    // due unseen until the schedule starts again.
    if (m_horizon.lookedUntil().isValid())
        m_horizon.lookedAt(m_horizon.lookedUntil(), true);
}

void ScheduleTimer::resume() {
    const QDateTime now = m_clock.now();
    catchUp(m_horizon.lookedUntil(), now);
    lookedAt(now, true);
}

void ScheduleTimer::catchUp(const QDateTime& after, const QDateTime& until) {
    if (!m_window.dueBetween || !after.isValid())
        return;
    const QDateTime now = m_clock.now();
    const auto queued = [this](const DueItem& item) {
        return std::any_of(m_overdue.begin(), m_overdue.end(),
                           [&](const Overdue& one) { return one.item == item; });
    };
    QList<Missed> missed;
    QDate pagedDate;
    QList<PagedItems::Row> paged; // of pagedDate, one page for one target of one item
    for (const DueItem& item : m_window.dueBetween(after, until)) {
        if (item.date() != pagedDate) {
            pagedDate = item.date();
            paged = m_paged.pagedOn(pagedDate);
        }
        const int late = int(item.due.secsTo(now));
        const bool withinLimit = m_lateLimit > 0 && late <= m_lateLimit;
        const QList<PageTarget> targets = targetsOf(item.recipients);
        QList<PageTarget> again;   // cut short, paged again within the limit
        QList<PageTarget> unpaged; // never begun
        for (const PageTarget& target : targets) {
            const auto page =
                std::find_if(paged.begin(), paged.end(), [&](const PagedItems::Row& p) {
                    return timeOfDay(p.time) == timeOfDay(item.time) && p.message == item.message &&
                           p.recipient == target.name;
                });
            if (page == paged.end()) {
                unpaged.append(target);
                continue;
            }
            const PagedItems::Row row = *page;
            paged.erase(page);
            // A page cut short when the program ended has its record
            // (interrupted) and is missed no more: paged again within the
            // late limit, else done with.
            if (row.interrupted) {
                m_paged.settleInterrupted(row, withinLimit);
                if (withinLimit)
                    again.append(target);
            }
        }
        if (queued(item))
            continue;
        QList<PageTarget> toPage;
        if (unpaged.size() == targets.size()) {
            // Nothing of the item was paged: no schedule ran at its time.
            if (withinLimit)
                toPage = targets;
            else
                for (const PageTarget& target : targets)
                    missed.append({item, late, m_lateLimit > 0, target});
        } else {
            // Its pages were cut short: the targets not reached yet are
            // paged as a pending row is, however late unless a limit is set.
            for (const PageTarget& target : targets) {
                if (again.contains(target))
                    toPage.append(target);
                else if (!unpaged.contains(target))
                    continue;
                else if (m_lateLimit <= 0 || withinLimit)
                    toPage.append(target);
                else
                    missed.append({item, late, true, target});
            }
        }
        if (!toPage.isEmpty())
            m_overdue.append({item, toPage});
    }
    std::stable_sort(m_overdue.begin(), m_overdue.end(),
                     [](const Overdue& a, const Overdue& b) { return a.item.due < b.item.due; });
    reportMissed(missed);
}

bool ScheduleTimer::pageOverdue() {
    const Overdue first = m_overdue.first();
    const int late = int(first.item.due.secsTo(m_clock.now()));
    if (pastLimit(late)) {
        m_overdue.removeFirst();
        QList<Missed> missed;
        for (const PageTarget& target : first.targets)
            missed.append({first.item, late, true, target});
        reportMissed(missed);
        return true;
    }
    const DueItem& item = first.item;
    // Each target paged leaves the queue, so what was not paged stays first in it.
    if (pageTargets(item.date(), item.time, item.message, late, first.targets, [this] {
            m_overdue.first().targets.removeFirst();
        }) == PageAttempt::Outcome::Busy)
        return false;
    m_overdue.removeFirst();
    lookedAt(m_clock.now());
    return true;
}

void ScheduleTimer::passStaleRows() {
    if (m_lateLimit <= 0)
        return;
    const QDate date = m_window.calendarValue();
    const int now = m_clock.timeOfDaySeconds();
    QList<Missed> missed;
    while (m_cursor.PendingIndex > 0) {
        const std::optional<int> time = timeOfDay(m_cursor.PendingTime);
        if (!time || !pastLimit(now - *time))
            break;
        const DueItem item{momentOf(date, *time), m_cursor.PendingTime, m_cursor.PendingMessage,
                           m_dayList.row(m_cursor.PendingIndex).recipients};
        for (const PageTarget& target : targetsLeft(m_cursor.PendingIndex))
            missed.append({item, now - *time, true, target});
        advance();
    }
    reportMissed(missed);
}

void ScheduleTimer::reportMissed(const QList<Missed>& missed, bool kept) {
    if (missed.isEmpty())
        return;
    for (const Missed& one : missed)
        if (!kept)
            m_paged.add(rowOf(one.item.date(), one.item.time, one.item.message, one.target));
    if (m_window.missed)
        m_window.missed(missed);
}

// The moment looked up to never passes an item caught up and not yet paged.
void ScheduleTimer::lookedAt(const QDateTime& moment, bool keepNow) {
    QDateTime until = moment;
    if (!m_overdue.isEmpty())
        until = std::min(until, m_overdue.first().item.due.addMSecs(-1));
    m_horizon.lookedAt(until, keepNow);
}

bool ScheduleTimer::running() const {
    return m_Timer1.Enabled();
}

// The next row becomes pending without looking at its time: one that already
// passed (during a long page) is paged at the next tick. Rows whose time
// text is not a time are passed over, and so are rows a reload found paged
// before it read the list.
void ScheduleTimer::advance() {
    int next = m_cursor.PendingIndex + 1;
    while (next <= m_dayList.count() &&
           (!timeOfDay(m_dayList.text(next)) || m_pagedBeforeRead.contains(next)))
        ++next;
    if (next > m_dayList.count()) {
        m_cursor.PendingIndex = 0; // nothing more today
        return;
    }
    m_cursor.PendingIndex = next;
    m_cursor.PendingTime = m_dayList.text(next);
    m_cursor.PendingMessage = m_dayList.subItem(next);
}

void ScheduleTimer::markRead() {
    m_readTime = m_clock.timeOfDaySeconds();
    m_pagedBeforeRead.clear();
}

QSet<int> ScheduleTimer::pagedRows() const {
    QSet<int> rows;
    matchPages([&rows](int number, const QList<PageTarget>& left) {
        if (left.isEmpty())
            rows.insert(number);
        return true;
    });
    return rows;
}

QList<PageTarget> ScheduleTimer::targetsLeft(int number) const {
    QList<PageTarget> found;
    matchPages([&](int at, const QList<PageTarget>& left) {
        if (at != number)
            return true;
        found = left;
        return false;
    });
    return found;
}

void ScheduleTimer::matchPages(
    const std::function<bool(int, const QList<PageTarget>&)>& visit) const {
    QList<PagedItems::Row> paged = m_paged.pagedOn(m_window.calendarValue());
    QHash<QString, QList<PageTarget>> read; // the targets of each names field, read once
    for (int number = 1; number <= m_dayList.count(); ++number) {
        const RowList::Row& row = m_dayList.row(number);
        const std::optional<int> time = timeOfDay(row.text);
        if (!time)
            continue;
        auto targets = read.find(row.recipients);
        if (targets == read.end())
            targets = read.insert(row.recipients, targetsOf(row.recipients));
        // One page stands for one target of one row: of two equal rows
        // paged once, the other is still due.
        QList<PageTarget> left;
        for (const PageTarget& target : std::as_const(*targets)) {
            const auto page =
                std::find_if(paged.begin(), paged.end(), [&](const PagedItems::Row& p) {
                    return timeOfDay(p.time) == time && p.message == row.subItem &&
                           p.recipient == target.name;
                });
            if (page != paged.end())
                paged.erase(page);
            else
                left.append(target);
        }
        if (!visit(number, left))
            return;
    }
}

QList<PageTarget> ScheduleTimer::targetsOf(const QString& recipients) const {
    if (recipients.isEmpty() || !m_window.targetsOf)
        return {PageTarget{}};
    QList<PageTarget> targets = m_window.targetsOf(recipients);
    if (targets.isEmpty())
        targets.append(PageTarget{}); // names that name nobody: the default recipient
    return targets;
}

PageTarget ScheduleTimer::targetNamed(const QString& name, const QString& group) const {
    if (name.isEmpty())
        return {};
    for (PageTarget target : targetsOf(name)) {
        if (target.name == name && !target.unknown) {
            target.group = group;
            return target;
        }
    }
    return PageTarget{std::nullopt, name, group, true};
}
