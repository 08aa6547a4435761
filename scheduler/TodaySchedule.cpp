#include "scheduler/TodaySchedule.h"

#include "dispatch/PageAttempt.h"
#include "dispatch/PageRecorder.h"
#include "dispatch/PageSender.h"
#include "platform/Clock.h"
#include "platform/SleepGuard.h"
#include "platform/Timer.h"
#include "platform/WakeAlarm.h"
#include "schedule/DayList.h"
#include "settings/Recipients.h"
#include "settings/SettingsState.h"

TodaySchedule::TodaySchedule(PendingCursor& cursor, RowList& dayList, Services services,
                             Front front)
    : m_services(std::move(services)), m_dayList(dayList),
      m_paged(
          m_services.stateFolder, [this](const QString& text) { reportRecordFailure(text); },
          [this](const QString& text) { reportDamagedRecord(text); }),
      m_horizon(
          m_services.stateFolder, [this](const QString& text) { reportRecordFailure(text); },
          [this](const QString& text) { reportDamagedRecord(text); }),
      m_announce(std::move(front.announce)),
      m_timer(cursor, dayList, m_services.clock, m_services.Timer1,
              ScheduleTimer::Window{
                  std::move(front.shownDate), std::move(front.showDate),
                  [this](const QString& message, const PageRequest& request) {
                      // A suspend asked for meanwhile waits for the hang-up.
                      const SleepGuard::Hold hold =
                          m_services.sleep
                              ? m_services.sleep->holdOffSleep(QStringLiteral("Sending a page"))
                              : SleepGuard::Hold();
                      return m_services.modem.SendPage(message, request).outcome;
                  },
                  [this](const QDateTime& after, const QDateTime& until) {
                      return DueItems::between(m_services.programFolder, after, until);
                  },
                  [this](const QList<ScheduleTimer::Missed>& missed) { recordMissed(missed); },
                  m_services.targetsOf ? m_services.targetsOf : &TodaySchedule::userTargetsOf},
              &m_paged, &m_horizon),
      m_watcher(m_services.programFolder, m_services.clock, m_timer, std::move(front.sending),
                std::move(front.unseen), m_services.settleTimer) {
    m_paged.load(m_services.clock.today());
    m_horizon.load(m_services.clock.now());
    m_wakeRefresh.setInterval(60 * 1000);
    QObject::connect(&m_wakeRefresh, &QTimer::timeout, [this] { armWakeAlarm(); });
    // Woken up: what fell due during the sleep is looked at now, not a
    // second later. Not during a page (the timer is off then).
    if (m_services.sleep)
        QObject::connect(m_services.sleep, &SleepGuard::resumed, m_services.sleep, [this] {
            if (m_timer.running())
                m_timer.Timer1_Timer();
        });
}

TodaySchedule::~TodaySchedule() {
    m_timer.stop();
    m_services.Timer1.setTimerHandler({});
}

void TodaySchedule::applySettings(const SettingsState& settings) {
    m_timer.setLateLimit(settings.LateLimitMinutes * 60);
    m_timer.setRetries(settings.Retries, settings.RetryMinutes);
    m_wakeForNextPage = settings.WakeForNextPage;
    armWakeAlarm();
}

void TodaySchedule::armWakeAlarm() {
    WakeAlarm* alarm = m_services.wakeAlarm;
    if (!alarm || !alarm->available())
        return;
    if (!m_wakeForNextPage) {
        m_wakeRefresh.stop();
        alarm->armAt({});
        return;
    }
    if (!m_wakeRefresh.isActive())
        m_wakeRefresh.start();
    QDateTime next = m_timer.nextPageMoment();
    if (!next.isValid()) {
        const QDateTime now = m_services.clock.now();
        const QList<DueItem> later =
            DueItems::between(m_services.programFolder, now, now.addDays(2));
        if (!later.isEmpty())
            next = later.constFirst().due;
    }
    alarm->armAt(next.isValid() ? next.addSecs(-WakeLeadSeconds) : QDateTime());
}

void TodaySchedule::loadDate(const QDate& date) {
    if (date == m_services.clock.today())
        m_watcher.watch();
    DayList::LoadItemsForDate(m_dayList, m_services.programFolder, date);
}

// The two records share the state folder: what keeps one from being written
// keeps the other too, and is told once.
void TodaySchedule::reportRecordFailure(const QString& text) {
    if (m_recordFailureReported || !m_services.reportRecordFailure)
        return;
    m_recordFailureReported = true;
    m_services.reportRecordFailure(text);
}

// A damaged record found at start is told as missed items are (the tray's
// notice, or a line), each file once, apart from failures to write. The
// front end's notice waits for the event loop: the schedule is read while
// the front end is still being built.
void TodaySchedule::reportDamagedRecord(const QString& text) {
    if (m_announce)
        QTimer::singleShot(0, &m_wakeRefresh, [this, text] { m_announce(text); });
    else if (m_services.reportRecordFailure)
        m_services.reportRecordFailure(text);
}

void TodaySchedule::recordMissed(const QList<ScheduleTimer::Missed>& missed) {
    if (PageRecorder* recorder = m_services.modem.recorder()) {
        for (const ScheduleTimer::Missed& one : missed) {
            PageAttempt attempt;
            attempt.began = m_services.clock.now();
            attempt.origin = PageAttempt::Origin::Schedule;
            attempt.timeText = one.item.time;
            attempt.date = one.item.date();
            attempt.lateSeconds = one.lateSeconds;
            attempt.message = one.item.message;
            attempt.outcome = PageAttempt::Outcome::Missed;
            attempt.recipient = one.target.name;
            attempt.group = one.target.group;
            attempt.detail = one.pastLimit ? QStringLiteral("%1 minutes late, past the late limit")
                                                 .arg(one.lateSeconds / 60)
                                           : QStringLiteral("no schedule ran at its time");
            recorder->record(attempt);
        }
    }
    if (m_announce)
        m_announce(missedNotice(missed));
}

QList<PageTarget> TodaySchedule::userTargetsOf(const QString& recipients) {
    return RecipientBook::ofUser().targetsOf(Recipients::namesOf(recipients));
}

QString TodaySchedule::missedNotice(const QList<ScheduleTimer::Missed>& missed) {
    if (missed.isEmpty())
        return {};
    // The pages of one item to its targets come one after the other; the
    // sentence counts items. A target met again starts the next item (an
    // equal item of another day file).
    int items = 0;
    QStringList targets; // of the item counted last
    for (qsizetype at = 0; at < missed.size(); ++at) {
        const ScheduleTimer::Missed& one = missed.at(at);
        if (at == 0 || !(one.item == missed.at(at - 1).item) || targets.contains(one.target.name)) {
            ++items;
            targets.clear();
        }
        targets.append(one.target.name);
    }
    const ScheduleTimer::Missed& first = missed.first();
    const QString item =
        QStringLiteral("%1 \"%2\" of %3")
            .arg(first.item.time, first.item.message, first.item.date().toString(Qt::ISODate));
    const QString why = first.pastLimit ? QStringLiteral("later than the late limit")
                                        : QStringLiteral("no schedule ran at its time");
    if (items == 1)
        return QStringLiteral("Not paged: %1 (%2).").arg(item, why);
    return QStringLiteral("%1 items not paged, the first %2 (%3); the page log lists them.")
        .arg(items)
        .arg(item, why);
}
