#include "scheduler/TodaySchedule.h"

#include "dispatch/PageAttempt.h"
#include "dispatch/PageSender.h"
#include "platform/Clock.h"
#include "platform/Timer.h"
#include "schedule/DayList.h"

TodaySchedule::TodaySchedule(PendingCursor& cursor, RowList& dayList, Services services,
                             Front front)
    : m_services(std::move(services)), m_dayList(dayList),
      m_paged(m_services.stateFolder, m_services.reportRecordFailure),
      m_timer(
          cursor, dayList, m_services.clock, m_services.Timer1,
          ScheduleTimer::Window{std::move(front.shownDate), std::move(front.showDate),
                                [this](const QString& message, const PageRequest& request) {
                                    return m_services.modem.SendPage(message, request).outcome !=
                                           PageAttempt::Outcome::Busy;
                                }},
          &m_paged),
      m_watcher(m_services.programFolder, m_services.clock, m_timer, std::move(front.sending),
                std::move(front.unseen), m_services.settleTimer) {
    m_paged.load(m_services.clock.today());
}

TodaySchedule::~TodaySchedule() {
    m_timer.stop();
    m_services.Timer1.setTimerHandler({});
}

void TodaySchedule::loadDate(const QDate& date) {
    if (date == m_services.clock.today())
        m_watcher.watch();
    DayList::LoadItemsForDate(m_dayList, m_services.programFolder, date);
}
