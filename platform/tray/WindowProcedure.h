#pragma once

#include <QtGlobal>
#include <functional>

class QWidget;

// The message procedure of a window: it gets every message sent to the window
// and returns the message's result.
using WindowProc = std::function<qintptr(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam)>;

// Each window has a replaceable message procedure. A window starts with the
// default procedure; a hook replaces it, keeps the procedure it replaced to
// pass messages on, and is removed by putting that one back. Messages are
// delivered synchronously on the user-interface thread.
namespace WindowProcedure {

// What a window does with a message nobody handled: nothing, result 0.
qintptr DefWindowProc(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam);

// Replaces the window's procedure and returns the one it had (the default
// procedure at first). Returns an empty procedure and changes nothing when
// the window or the new procedure is missing.
WindowProc SetWindowProc(QWidget* hWnd, WindowProc newProc);

// Passes a message to a given (usually the previous) procedure; 0 when the
// procedure is empty.
qintptr CallWindowProc(const WindowProc& proc, QWidget* hWnd, int uMsg, qintptr wParam,
                       qintptr lParam);

// Delivers a message to the window's current procedure and returns its result.
qintptr SendMessage(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam);

} // namespace WindowProcedure
