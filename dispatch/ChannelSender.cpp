#include "dispatch/ChannelSender.h"

#include "ProgramIdentity.h"
#include "dispatch/PageFailure.h"
#include "dispatch/PageRecorder.h"
#include "platform/Clock.h"
#include "platform/MessageBoxes.h"
#include "platform/MousePointer.h"
#include "platform/VisibleText.h"
#include "settings/SettingsState.h"

#include <algorithm>
#include <optional>

ChannelSender::ChannelSender(const SettingsState& settings, const Clock& clock, MessageBoxes& boxes,
                             MousePointer& pointer)
    : m_settings(settings), m_clock(clock), m_boxes(boxes), m_pointer(pointer) {}

PageAttempt ChannelSender::SendPage(const QString& PendingMessage, const PageRequest& request) {
    PageAttempt attempt = request.begunRecord(m_clock.now(), PendingMessage);
    attempt.channel = channel();
    // Only the channels through the modem page through the COM port.
    if (DeliveryChannels::usesModem(channel()))
        attempt.comPort = m_settings.ComPort;
    if (m_sending) {
        // The running page keeps its own record; this call gets one of its own.
        attempt.outcome = PageAttempt::Outcome::Busy;
        attempt.detail = QStringLiteral("another page was being sent");
        record(attempt);
        return attempt;
    }
    if (const Refusal refused = whyRefused(PendingMessage); !refused.detail.isEmpty()) {
        attempt.outcome = refused.outcome;
        attempt.detail = refused.detail;
        // While it is told, the refused page is the running one, and nothing
        // that happens meanwhile is recorded as its failure.
        m_attempt = attempt;
        m_retryFollows = request.retryFollows;
        m_recorded = true;
        m_sending = refused.whileSending;
        record(attempt);
        if (m_settings.messagesShown())
            showStop(refused.told);
        m_sending = false;
        return attempt;
    }

    m_sending = true;
    m_attempt = attempt;
    m_retryFollows = request.retryFollows;
    m_recorded = false;
    m_pointer.set(MousePointer::Shape::ArrowHourglass);
    std::optional<PageFailure> failure;
    try {
        m_attempt.device = prepare();
        if (m_recorder)
            m_recorder->begin(m_attempt);
        deliver(PendingMessage, request);
    } catch (const PageFailure& thrown) {
        failure = thrown;
    } catch (const std::exception& error) {
        failure =
            PageFailure{DeliveryChannels::usesModem(channel()) ? PageAttempt::Outcome::ModemError
                                                               : PageAttempt::Outcome::NoConnection,
                        QString::fromLocal8Bit(error.what())};
    }
    release();
    m_pointer.set(MousePointer::Shape::Default);
    m_sending = false;
    if (m_recorded)
        return m_attempt; // recorded and told by the channel when it happened

    if (failure) {
        m_attempt.outcome = failure->outcome;
        m_attempt.detail = failure->detail;
    }
    PageAttempt result = m_attempt;
    record(result);
    if (failure && m_settings.messagesShown() && !triedAgain())
        showStop(QStringLiteral("The page was not sent (%1):\r\n%2")
                     .arg(DeliveryChannels::title(channel()), failure->detail));
    return result;
}

ChannelSender::Refusal ChannelSender::whyRefused(const QString& message) const {
    const QString problem = pageRefusal(message);
    return {PageAttempt::Outcome::BadSetting, problem, problem};
}

void ChannelSender::recordFailure(PageAttempt::Outcome outcome, const QString& detail) {
    if (m_recorded || !m_sending)
        return;
    m_recorded = true;
    m_attempt.outcome = outcome;
    m_attempt.detail = detail;
    record(m_attempt);
}

void ChannelSender::tell(const QString& text) {
    if (!triedAgain())
        showStop(text);
}

// A failure that will be tried again is told once, after the last try.
bool ChannelSender::triedAgain() const {
    return m_retryFollows && PageAttempt::temporary(m_attempt.outcome);
}

QString ChannelSender::pageRefusal(const QString& message) const {
    if (QString blank = DeliveryChannels::blankNeed(channel(), m_settings.Delivery);
        !blank.isEmpty())
        return blank;
    if (QString problem = settingsProblem(message); !problem.isEmpty())
        return problem;
    // A control character is framing, a line end or the end of the text to
    // the far side: the page would go in part, or as something else.
    if (const qsizetype at = VisibleText::firstControl(message); at >= 0)
        return QStringLiteral("the message holds control characters, which %1 cannot carry "
                              "(%2 at character %3)")
            .arg(DeliveryChannels::name(channel()).toUpper(), VisibleText::of(message.at(at)))
            .arg(at + 1);
    return QString();
}

void ChannelSender::record(PageAttempt& attempt) {
    attempt.durationMs = std::max<qint64>(0, attempt.began.msecsTo(m_clock.now()));
    keepRecord(m_recorder, attempt);
}

void ChannelSender::showStop(const QString& text) {
    m_boxes.show(text, MessageBoxes::Icon::Stop, MessageBoxes::Buttons::Ok, ProgramIdentity::Title);
}
