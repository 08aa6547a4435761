#pragma once

#include "platform/tray/WindowProcedure.h"

#include <QPointer>
#include <QWidget>
#include <functional>

class MessageBoxes;

// The main window's hook: its message procedure is replaced by
// SubclassWndProc, which offers every message of the window to ProcMsg and
// then passes it on to the procedure it replaced. ProcMsg answers a left
// double-click on the tray icon by stopping the schedule timer and showing
// the window, or, while a page is being sent, with the busy message.
class Subclass {
public:
    // What belongs to the main window.
    struct Window {
        std::function<void()> stopTimer;  // switches Timer1 off
        std::function<void()> showWindow; // shows the main window, not modally
    };

    // sending: whether a page is being sent (the run's modem dialogue's isSending).
    Subclass(std::function<bool()> sending, MessageBoxes& boxes, Window window);
    // Puts the previous procedure back if the hook is still installed.
    ~Subclass();

    Subclass(const Subclass&) = delete;
    Subclass& operator=(const Subclass&) = delete;

    // Installs SubclassWndProc as the window's procedure and keeps the one it
    // replaced. A failure is ignored: the hook is then simply not installed.
    void HookWindow(QWidget* hWnd);
    // Puts the replaced procedure back; nothing when no hook is installed.
    void UnhookWindow();
    bool hooked() const { return bool(PrevWndProc); }

    // Offers the message to ProcMsg when it is the main window's, then passes
    // it on to the replaced procedure and returns that one's result. Every
    // message is passed on, the first after the hook was installed too.
    qintptr SubclassWndProc(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam);

    // The tray's callback message (1025) with a left double-click (515) in
    // lParam opens the window (showFromTray); every other message is ignored.
    void ProcMsg(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam);

    // What a double-click on the tray icon does, also for the other ways of
    // asking for the window (a second start of the program, restoring it
    // where the desktop has no tray): refused with the busy message while a
    // page is being sent (the window stays hidden, the timer off: the page's
    // tick switches it on again); otherwise the timer goes off and the window
    // is shown. Returns whether the window was shown.
    bool showFromTray();

    // "System busy - Sending Message." CR LF "Please try again later."
    static const QString BusyMessage;

private:
    std::function<bool()> m_sending;
    MessageBoxes& m_boxes;
    Window m_window;
    QPointer<QWidget> m_hWnd; // the hooked main window
    WindowProc PrevWndProc;   // the procedure the hook replaced; empty while not hooked
};
