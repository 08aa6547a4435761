#include "shell/HeadlessSchedule.h"

#include "dispatch/ModemDialogue.h"
#include "dispatch/PageAttempt.h"
#include "dispatch/PageLog.h"
#include "platform/Clock.h"
#include "platform/Timer.h"
#include "schedule/DayFileSet.h"
#include "schedule/DayList.h"
#include "settings/SettingsCheck.h"
#include "settings/SettingsState.h"
#include "shell/Global.h"

namespace {

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

QString isoDate(const QDate& date) {
    return date.toString(Qt::ISODate);
}

} // namespace

HeadlessSchedule::HeadlessSchedule(Global& global, Services services, QObject* parent)
    : QObject(parent), G(global), m_services(std::move(services)),
      m_schedule(G.Pending, m_dayList, m_services.clock, m_services.Timer1,
                 ScheduleTimer::Window{
                     [this] { return m_Value; }, [this](const QDate& date) { setValue(date); },
                     [this](const QString& message, const PageRequest& request) {
                         return m_services.modem.SendPage(message, request).outcome !=
                                PageAttempt::Outcome::Busy;
                     }}),
      m_watcher(
          m_services.programFolder, m_services.clock, m_schedule,
          [this] { return m_services.modem.isSending(); }, [] { return true; },
          m_services.settleTimer) {
    connect(&m_watcher, &TodayFilesWatcher::followed, this, &HeadlessSchedule::followed);
}

HeadlessSchedule::~HeadlessSchedule() {
    m_schedule.stop();
    m_services.Timer1.setTimerHandler({});
}

QStringList HeadlessSchedule::missingSettings(const SettingsState& settings) {
    return SettingsCheck::missing(settings);
}

void HeadlessSchedule::start() {
    G.Pending.PendingIndex = 0;
    m_schedule.startForToday();
    m_services.logLine(QStringLiteral("scheduling the items of %1 from %2: %3")
                           .arg(isoDate(m_Value), m_services.programFolder, listText()));
}

void HeadlessSchedule::stop() {
    m_schedule.stop();
    // A page being sent: the dialogue gives up at its next look, sends
    // nothing more and closes the port (which releases its lock).
    m_services.modem.abort();
}

// The day list is read afresh on every set, as the main window's date change does.
void HeadlessSchedule::setValue(const QDate& date) {
    const bool newDay = m_Value.isValid() && date != m_Value;
    m_Value = date;
    G.FileNames = DayFileSet::forDate(date);
    // Today's files as read now are what later changes by other programs
    // are measured against (watched before they are read).
    if (date == m_services.clock.today())
        m_watcher.watch();
    DayList::LoadItemsForDate(m_dayList, m_services.programFolder, date);
    if (newDay)
        m_services.logLine(
            QStringLiteral("a new day, %1: %2 items").arg(isoDate(date)).arg(m_dayList.count()));
}

void HeadlessSchedule::followed() {
    m_services.logLine(QStringLiteral("today's items changed: ") + listText());
}

QString HeadlessSchedule::listText() const {
    const QString items = QStringLiteral("%1 item%2")
                              .arg(m_dayList.count())
                              .arg(m_dayList.count() == 1 ? QString() : QStringLiteral("s"));
    if (G.Pending.PendingIndex <= 0)
        return items + QStringLiteral("; nothing more to page today");
    return items + QStringLiteral("; next %1 %2")
                       .arg(G.Pending.PendingTime, quoted(G.Pending.PendingMessage));
}

QString HeadlessSchedule::pageLine(const PageAttempt& attempt) {
    QString line =
        attempt.began.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" page ");
    if (!attempt.timeText.isEmpty())
        line += attempt.timeText + u' ';
    line += quoted(attempt.message) + QStringLiteral(" through COM") + attempt.comPort.trimmed() +
            QStringLiteral(" (") +
            (attempt.device.isEmpty() ? QStringLiteral("no device") : attempt.device) +
            QStringLiteral("): ");
    if (!attempt.failed())
        return line + QStringLiteral("sent");
    return line + QStringLiteral("not sent: ") + PageLog::reasonText(attempt);
}

void HeadlessSchedule::pageRecorded(const PageAttempt& attempt) {
    m_services.logLine(pageLine(attempt));
}
