/*
 * Puts the window's icon in the tray and takes it out again. ShellTrayAdd fills the record that
 * removal and setMenu later use to name the icon, and m_added keeps the destructor from removing
 * it twice.
 */
#include "shell/ShellTray.h"

#include "ProgramIdentity.h"

#include <QIcon>

ShellTray::ShellTray(SystemTray& tray) : m_tray(tray) {}

ShellTray::~ShellTray() {
    if (m_added)
        ShellTrayDelete();
}

void ShellTray::ShellTrayAdd(QWidget* hWnd, const QIcon& icon) {
    m_nid.hWnd = hWnd;
    m_nid.uID = IconId;
    m_nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    m_nid.uCallbackMessage = CallbackMessage;
    m_nid.hIcon = icon;
    // The title, a closing zero, then blanks to the end of the field.
    m_nid.szTip = ProgramIdentity::Title + QChar(0);
    // leftJustified only pads: a longer title is not cut to TipLength.
    m_nid.szTip = m_nid.szTip.leftJustified(TipLength, QLatin1Char(' '));
    m_tray.Shell_NotifyIcon(NIM_ADD, m_nid);
    m_added = true;
}

void ShellTray::ShellTrayDelete() {
    m_tray.Shell_NotifyIcon(NIM_DELETE, m_nid);
    m_added = false;
}

void ShellTray::setMenu(QMenu* menu) {
    if (m_added)
        m_tray.setMenu(m_nid.hWnd, m_nid.uID, menu);
}
