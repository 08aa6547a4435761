#pragma once

#include "shell/ShellTray.h"
#include "shell/Subclass.h"
#include "shell/TrayNotifications.h"

#include <QElapsedTimer>
#include <functional>

class MessageBoxes;
class Notifications;
class QIcon;
class QWidget;
class SystemTray;
class TrayMenu;

// The main window's presence in the system tray: the icon with its menu, the
// window hook that answers a double-click on it, the icon's balloon messages,
// and the window's hiding there.
//
// Where the desktop has no system tray, "hidden" means minimised: the window
// stays in the task bar, restoring it acts as the tray double-click, and the
// timer runs exactly while the window is not shown normally. When a tray
// appears the icon shows there and the window hides as usual.
class DesktopTray {
public:
    // What belongs to the main window.
    struct Window {
        QWidget* widget;                     // the main window
        std::function<bool()> pageBeingSent; // a page is being sent: the window stays away
        std::function<bool()> unloaded;      // the unload steps ran
        std::function<void()> stopTimer;     // switches the schedule timer off
        std::function<bool()> timerRunning;  // the schedule timer is on
        std::function<void()> minimise;      // the window's Minimise command
    };
    // The window's commands on the icon's menu beyond Open.
    struct Commands {
        std::function<void()> pageLog; // the page log's window; none when empty
        std::function<void()> setting; // opens the Setting dialog over the window
        std::function<void()> exit;    // the window's Exit
    };

    // trayAvailable: whether the desktop has a system tray now; asked once,
    // then the tray's reports of it are followed.
    DesktopTray(SystemTray& tray, const std::function<bool()>& trayAvailable, MessageBoxes& boxes,
                Window window);

    DesktopTray(const DesktopTray&) = delete;
    DesktopTray& operator=(const DesktopTray&) = delete;

    // Makes the icon's menu, a child of the window: "Open", "Page Log...",
    // "Setting..." and "Exit".
    void createMenu(Commands commands);
    // Adds the icon with the window's icon and the menu, and hooks the window.
    void add(const QIcon& icon);
    // Removes the icon and unhooks the window.
    void remove();

    // The window hook's handling of a message to the window.
    void ProcMsg(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam);
    // Asks for the window as the double-click on the icon does: refused with
    // the busy message while a page is being sent. Returns whether it was shown.
    bool showFromTray();
    // A second start of the program, or Open on the icon's menu: answered
    // as the double-click is, unless the program is ending.
    void showRequested();

    // Shows the window normally (the double-click's last step).
    void showWindow();
    // Hides the window: withdrawn, or minimised where there is no tray.
    void hideWindow();
    // Whether the window is hidden in the program's sense: withdrawn, or
    // minimised where there is no tray.
    bool isHiddenToTray() const;
    // Whether the desktop has a system tray.
    bool available() const { return m_available; }
    // The window's state changed (minimised or restored by the desktop).
    void windowStateChanged();

    // The icon's balloon messages.
    Notifications& balloons() { return m_balloons; }

    // How long after a refused restore the desktop's repeated reports of it
    // are answered without a further busy message.
    static constexpr int RefusalEchoMilliseconds = 500;

private:
    void availabilityChanged(bool available);
    // Whether the window is free for a command of the icon's menu: no page
    // is being sent and none of its dialogs is open. Otherwise asks for the
    // window as the double-click does (the busy message during a page) and
    // brings an open dialog up.
    bool freeForTrayCommand();
    void settingCommand();
    void exitCommand();

    Window m_window;
    Commands m_commands;
    ShellTray m_shellTray;
    Subclass m_subclass;
    TrayNotifications m_balloons;
    TrayMenu* m_menu = nullptr;       // the icon's menu, a child of the window
    bool m_available = false;         // the desktop has a system tray
    bool m_minimisedAsHidden = false; // minimised for hidden: restoring asks for the window
    QElapsedTimer m_lastRefusal;      // when a restore was last refused during a page
};
