#pragma once

#include "shell/Notifications.h"

class ShellTray;
class SystemTray;

// Notices as the balloon message of the main window's tray icon. Skipped
// while the desktop has no tray or the icon is not there.
class TrayNotifications final : public Notifications {
public:
    TrayNotifications(SystemTray& tray, const ShellTray& shellTray);

    void showMessage(const QString& title, const QString& text) override;

    static constexpr int ShownMilliseconds = 15000;

private:
    SystemTray& m_tray;
    const ShellTray& m_shellTray; // names the icon: the main window and its identifier
};
