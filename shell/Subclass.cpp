#include "shell/Subclass.h"

#include "ProgramIdentity.h"
#include "platform/MessageBoxes.h"
#include "platform/tray/SystemTray.h"
#include "shell/ShellTray.h"

const QString Subclass::BusyMessage =
    QStringLiteral("System busy - Sending Message.\r\nPlease try again later.");

Subclass::Subclass(std::function<bool()> sending, MessageBoxes& boxes, Window window)
    : m_sending(std::move(sending)), m_boxes(boxes), m_window(std::move(window)) {}

Subclass::~Subclass() {
    // The window must not keep a procedure that calls into a gone object.
    UnhookWindow();
}

void Subclass::HookWindow(QWidget* hWnd) {
    PrevWndProc = WindowProcedure::SetWindowProc(
        hWnd, [this](QWidget* window, int uMsg, qintptr wParam, qintptr lParam) {
            return SubclassWndProc(window, uMsg, wParam, lParam);
        });
    m_hWnd = PrevWndProc ? hWnd : nullptr;
}

void Subclass::UnhookWindow() {
    if (!PrevWndProc)
        return;
    // A window that is already gone took its procedure with it.
    if (m_hWnd)
        WindowProcedure::SetWindowProc(m_hWnd, PrevWndProc);
    PrevWndProc = {};
    m_hWnd = nullptr;
}

qintptr Subclass::SubclassWndProc(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam) {
    if (hWnd && hWnd == m_hWnd)
        ProcMsg(hWnd, uMsg, wParam, lParam);
    // Every message goes on, the first after the hook too: the main window's
    // own handling is never suppressed.
    return WindowProcedure::CallWindowProc(PrevWndProc, hWnd, uMsg, wParam, lParam);
}

void Subclass::ProcMsg(QWidget*, int uMsg, qintptr, qintptr lParam) {
    // Only a left double-click on the icon; the icon identifier is not looked at.
    if (uMsg != ShellTray::CallbackMessage || lParam != WM_LBUTTONDBLCLK)
        return;
    showFromTray();
}

bool Subclass::showFromTray() {
    if (m_sending()) {
        m_boxes.show(BusyMessage, MessageBoxes::Icon::Information, MessageBoxes::Buttons::Ok,
                     ProgramIdentity::Title);
        return false;
    }
    m_window.stopTimer();
    m_window.showWindow();
    return true;
}
