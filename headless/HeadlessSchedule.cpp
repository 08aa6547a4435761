#include "headless/HeadlessSchedule.h"

#include "dispatch/PageAttempt.h"
#include "dispatch/PageRecordWording.h"
#include "dispatch/PageSender.h"
#include "platform/Clock.h"

namespace {

QString quoted(const QString& text) {
    return u'"' + text + u'"';
}

QString isoDate(const QDate& date) {
    return date.toString(Qt::ISODate);
}

} // namespace

HeadlessSchedule::HeadlessSchedule(Services services, QObject* parent)
    : QObject(parent), m_services(std::move(services)),
      m_today(m_pending, m_dayList,
              TodaySchedule::Services{m_services.clock, m_services.modem, m_services.scheduleTimer,
                                      m_services.programFolder, m_services.settleTimer,
                                      m_services.stateFolder,
                                      [this](const QString& text) {
                                          m_services.logLine(QString(text).replace(
                                              QStringLiteral("\r\n"), QStringLiteral(" ")));
                                      },
                                      m_services.sleep, m_services.wakeAlarm},
              TodaySchedule::Front{
                  [this] { return m_shownDate; }, [this](const QDate& date) { showDate(date); },
                  [this] { return m_services.modem.isSending(); }, [] { return true; }}) {
    connect(&m_today.watcher(), &TodayFilesWatcher::followed, this, &HeadlessSchedule::followed);
}

void HeadlessSchedule::start() {
    m_pending.PendingIndex = 0;
    m_today.timer().startForToday();
    m_services.logLine(QStringLiteral("scheduling the items of %1 from %2: %3")
                           .arg(isoDate(m_shownDate), m_services.programFolder, listText()));
}

void HeadlessSchedule::stop() {
    m_today.timer().stop();
    // A page being sent: the dialogue gives up at its next look, sends
    // nothing more and closes the port (which releases its lock).
    m_services.modem.abort();
}

// The day list is read afresh on every set, as the main window's date change does.
void HeadlessSchedule::showDate(const QDate& date) {
    const bool newDay = m_shownDate.isValid() && date != m_shownDate;
    const bool back = newDay && date < m_shownDate; // the clock was set back over midnight
    m_shownDate = date;
    m_today.loadDate(date);
    if (newDay)
        m_services.logLine((back ? QStringLiteral("the clock went back to %1: %2 items")
                                 : QStringLiteral("a new day, %1: %2 items"))
                               .arg(isoDate(date))
                               .arg(m_dayList.count()));
}

void HeadlessSchedule::followed() {
    m_services.logLine(QStringLiteral("today's items changed: ") + listText());
}

QString HeadlessSchedule::listText() const {
    const QString items = QStringLiteral("%1 item%2")
                              .arg(m_dayList.count())
                              .arg(m_dayList.count() == 1 ? QString() : QStringLiteral("s"));
    if (m_pending.PendingIndex <= 0)
        return items + QStringLiteral("; nothing more to page today");
    return items + QStringLiteral("; next %1 %2")
                       .arg(m_pending.PendingTime, quoted(m_pending.PendingMessage));
}

QString HeadlessSchedule::pageLine(const PageAttempt& attempt) {
    const QString began = attempt.began.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Whom a page of a named recipient was for; nothing for the default one.
    QString forWhom;
    if (!attempt.recipient.isEmpty())
        forWhom = QStringLiteral(" for ") + attempt.recipient;
    if (!attempt.group.isEmpty())
        forWhom += QStringLiteral(" in ") + attempt.group;
    if (attempt.outcome == PageAttempt::Outcome::Missed)
        return began + QStringLiteral(" missed %1 %2%3 of %4: %5")
                           .arg(attempt.timeText, quoted(attempt.message), forWhom,
                                isoDate(attempt.date), attempt.detail);
    QString line = began + QStringLiteral(" page ");
    if (!attempt.timeText.isEmpty())
        line += attempt.timeText + u' ';
    line += quoted(attempt.message) + forWhom;
    line += PageRecordWording::channelPhrase(attempt) + u' ' +
            PageRecordWording::routePhrase(attempt) + QStringLiteral(": ");
    if (!attempt.failed())
        return line + QStringLiteral("sent") + PageRecordWording::trackingPhrase(attempt);
    return line + QStringLiteral("not sent: ") + PageRecordWording::reasonText(attempt);
}

void HeadlessSchedule::pageRecorded(const PageAttempt& attempt) {
    m_services.logLine(pageLine(attempt));
}
