#pragma once

#include "platform/tray/SystemTray.h"

class QIcon;
class QMenu;
class QWidget;

// The main window's tray icon: one tray record, filled once when the icon is
// added and handed back unchanged to remove it. Mouse actions on the icon
// reach the window as the callback message with the mouse message in lParam.
class ShellTray {
public:
    explicit ShellTray(SystemTray& tray);
    // Removes the icon if it is still there.
    ~ShellTray();

    ShellTray(const ShellTray&) = delete;
    ShellTray& operator=(const ShellTray&) = delete;

    // Fills the record (the window, identifier 125, callback message 1025,
    // the window's icon, the tip "Tamsel Quorvane 3.0") and adds the icon.
    // The tray's answer is not examined: without a tray the icon waits for one.
    void ShellTrayAdd(QWidget* hWnd, const QIcon& icon);
    // Removes the icon the record names.
    void ShellTrayDelete();
    // Puts a menu on the added icon (beyond the record, which has no menu).
    void setMenu(QMenu* menu);

    const NOTIFYICONDATA& record() const { return m_nid; }
    bool added() const { return m_added; }

    static constexpr unsigned IconId = 125;
    static constexpr int WM_USER = 1024;
    static constexpr int CallbackMessage = WM_USER + 1; // 1025
    static constexpr int TipLength = 64;                // characters of the tip field

private:
    SystemTray& m_tray;
    NOTIFYICONDATA m_nid;
    bool m_added = false;
};
