/*
 * Shows notices on the icon that ShellTray added, looked up by the window and identifier in its
 * record. The added check comes first, because the record is unfilled until then.
 */
#include "shell/TrayNotifications.h"

#include "platform/tray/SystemTray.h"
#include "shell/ShellTray.h"

TrayNotifications::TrayNotifications(SystemTray& tray, const ShellTray& shellTray)
    : m_tray(tray), m_shellTray(shellTray) {}

void TrayNotifications::showMessage(const QString& title, const QString& text) {
    if (!m_shellTray.added() || !m_tray.isAvailable())
        return;
    QSystemTrayIcon* icon = m_tray.icon(m_shellTray.record().hWnd, m_shellTray.record().uID);
    if (icon && icon->isVisible())
        icon->showMessage(title, text, QSystemTrayIcon::Warning, ShownMilliseconds);
}
