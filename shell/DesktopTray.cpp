#include "shell/DesktopTray.h"

#include "platform/tray/SystemTray.h"
#include "shell/TrayMenu.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>
#include <QWidget>

DesktopTray::DesktopTray(SystemTray& tray, const std::function<bool()>& trayAvailable,
                         MessageBoxes& boxes, Window window)
    : m_window(std::move(window)), m_shellTray(tray),
      m_subclass([this] { return m_window.pageBeingSent(); }, boxes,
                 Subclass::Window{[this] { m_window.stopTimer(); }, [this] { showWindow(); }}),
      m_balloons(tray, m_shellTray) {
    m_available = trayAvailable ? trayAvailable() : false;
    QObject::connect(&tray, &SystemTray::availabilityChanged, m_window.widget,
                     [this](bool available) { availabilityChanged(available); });
}

void DesktopTray::createMenu(Commands commands) {
    m_commands = std::move(commands);
    TrayMenu::Commands menu;
    menu.open = [this] { showRequested(); };
    if (m_commands.pageLog)
        menu.pageLog = [this] {
            if (!m_window.unloaded())
                m_commands.pageLog();
        };
    menu.setting = [this] { settingCommand(); };
    menu.exit = [this] { exitCommand(); };
    m_menu = new TrayMenu(std::move(menu), m_window.widget);
}

void DesktopTray::add(const QIcon& icon) {
    m_shellTray.ShellTrayAdd(m_window.widget, icon);
    m_shellTray.setMenu(m_menu);
    m_subclass.HookWindow(m_window.widget);
}

void DesktopTray::remove() {
    m_shellTray.ShellTrayDelete();
    m_subclass.UnhookWindow();
}

void DesktopTray::ProcMsg(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam) {
    m_subclass.ProcMsg(hWnd, uMsg, wParam, lParam);
}

bool DesktopTray::showFromTray() {
    return m_subclass.showFromTray();
}

void DesktopTray::showRequested() {
    if (m_window.unloaded())
        return;
    m_subclass.showFromTray();
}

// ---- showing and hiding ----

void DesktopTray::showWindow() {
    m_minimisedAsHidden = false;
    m_window.widget->showNormal();
    m_window.widget->raise();
    m_window.widget->activateWindow();
}

void DesktopTray::hideWindow() {
    if (m_available) {
        m_minimisedAsHidden = false;
        m_window.widget->hide();
        return;
    }
    // Without a tray a hidden window could never be reached again: it is
    // minimised to the task bar instead.
    m_minimisedAsHidden = true;
    m_window.widget->showMinimized();
}

bool DesktopTray::isHiddenToTray() const {
    return m_minimisedAsHidden ? m_window.widget->isMinimized() : !m_window.widget->isVisible();
}

void DesktopTray::windowStateChanged() {
    QWidget* widget = m_window.widget;
    if (m_window.unloaded())
        return;
    if (m_minimisedAsHidden && !widget->isMinimized()) {
        // Restored from the task bar: asks for the window as the tray
        // double-click does. While a page is being sent it stays minimised.
        // The desktop may report the undone restore again a moment later:
        // that report is answered without a second busy message.
        const bool echo = m_window.pageBeingSent() && m_lastRefusal.isValid() &&
                          m_lastRefusal.elapsed() < RefusalEchoMilliseconds;
        m_minimisedAsHidden = false;
        if (echo || !m_subclass.showFromTray()) {
            m_minimisedAsHidden = true;
            if (!echo)
                m_lastRefusal.start();
            QTimer::singleShot(0, widget, [this, widget] {
                if (m_minimisedAsHidden && !widget->isMinimized())
                    widget->showMinimized();
            });
        }
    } else if (!m_minimisedAsHidden && !m_available && widget->isMinimized() &&
               widget->isVisible()) {
        // Minimised by the desktop where there is no tray: the same as Minimise.
        m_window.minimise();
    }
}

void DesktopTray::availabilityChanged(bool available) {
    m_available = available;
    if (m_window.unloaded())
        return;
    QWidget* widget = m_window.widget;
    if (available && m_minimisedAsHidden) {
        // The icon now shows in the tray: the window hides there as usual.
        m_minimisedAsHidden = false;
        widget->setWindowState(widget->windowState() & ~Qt::WindowMinimized);
        widget->hide();
    } else if (!available && !widget->isVisible() && m_window.timerRunning()) {
        // The tray went away while the window was hidden in it.
        hideWindow();
    }
}

// ---- the icon's menu ----

bool DesktopTray::freeForTrayCommand() {
    if (m_window.unloaded())
        return false;
    if (!m_window.pageBeingSent() && !QApplication::activeModalWidget())
        return true;
    if (m_subclass.showFromTray()) {
        if (QWidget* dialog = QApplication::activeModalWidget()) {
            dialog->raise();
            dialog->activateWindow();
        }
    }
    return false;
}

// The Setting dialog over the main window, which is shown for it as the
// double-click shows it.
void DesktopTray::settingCommand() {
    if (freeForTrayCommand() && m_subclass.showFromTray())
        m_commands.setting();
}

void DesktopTray::exitCommand() {
    if (freeForTrayCommand())
        m_commands.exit();
}
