#include "shell/DesktopNotices.h"

#include "ProgramIdentity.h"
#include "dispatch/PageAttempt.h"
#include "dispatch/PageRecordWording.h"
#include "platform/MessageBoxes.h"
#include "platform/TerminalOutput.h"
#include "settings/SettingsState.h"
#include "shell/Notifications.h"

#include <QTimer>

DesktopNotices::DesktopNotices(Notifications& balloons, MessageBoxes& boxes,
                               const SettingsState& settings, Window window)
    : m_balloons(balloons), m_boxes(boxes), m_settings(settings), m_window(std::move(window)) {}

// A failed page while nobody sees the window: the tray icon's balloon says
// so, also under unattended execution (nothing waits for an answer). Without
// a tray there is no balloon; the log has the record either way.
void DesktopNotices::pageRecorded(const PageAttempt& attempt) {
    // Missed items are told together (announceMissed).
    if (!attempt.failed() || attempt.outcome == PageAttempt::Outcome::Busy ||
        attempt.outcome == PageAttempt::Outcome::Missed)
        return;
    if (!m_window.hiddenToTray() || !m_window.trayAvailable())
        return;
    m_balloons.showMessage(ProgramIdentity::Title, QStringLiteral("Page not sent: ") +
                                                       attempt.message + u'\n' +
                                                       PageRecordWording::reasonText(attempt));
}

// One balloon for all of them, or a line on standard error without a tray
// to show it.
void DesktopNotices::announceMissed(const QString& notice) {
    if (!m_window.trayAvailable()) {
        TerminalOutput::standardError(ProgramIdentity::ExecutableName + QStringLiteral(": ") +
                                      notice);
        return;
    }
    m_balloons.showMessage(ProgramIdentity::Title, notice);
}

void DesktopNotices::recordNotKept(const QString& text) {
    if (!m_settings.messagesShown()) {
        TerminalOutput::standardError(
            ProgramIdentity::ExecutableName + QStringLiteral(": ") +
            QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" ")));
        return;
    }
    // Shown from the event loop once the page's tick has gone on, so the box
    // holds up no page.
    QTimer::singleShot(0, m_window.context, [&boxes = m_boxes, text] {
        boxes.show(text, MessageBoxes::Icon::Exclamation, MessageBoxes::Buttons::Ok,
                   ProgramIdentity::Title);
    });
}
