#include "platform/tray/WindowProcedure.h"

#include <QObject>
#include <QWidget>

namespace WindowProcedureDetail {

// Holds the procedure of a window whose procedure was ever replaced, as a
// child of the window: it goes with its window, and a window without one has
// the default procedure.
class ProcedureHolder final : public QObject {
    Q_OBJECT

public:
    explicit ProcedureHolder(QWidget* window) : QObject(window) {}

    WindowProc procedure;
};

ProcedureHolder* holderOf(QWidget* hWnd) {
    return hWnd->findChild<ProcedureHolder*>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace WindowProcedureDetail

using WindowProcedureDetail::holderOf;
using WindowProcedureDetail::ProcedureHolder;

namespace WindowProcedure {

qintptr DefWindowProc(QWidget*, int, qintptr, qintptr) {
    return 0;
}

WindowProc SetWindowProc(QWidget* hWnd, WindowProc newProc) {
    if (!hWnd || !newProc)
        return {};
    ProcedureHolder* holder = holderOf(hWnd);
    if (!holder) {
        holder = new ProcedureHolder(hWnd);
        holder->procedure = std::move(newProc);
        return &DefWindowProc;
    }
    WindowProc previous = std::move(holder->procedure);
    holder->procedure = std::move(newProc);
    return previous;
}

qintptr CallWindowProc(const WindowProc& proc, QWidget* hWnd, int uMsg, qintptr wParam,
                       qintptr lParam) {
    if (!proc)
        return 0;
    return proc(hWnd, uMsg, wParam, lParam);
}

qintptr SendMessage(QWidget* hWnd, int uMsg, qintptr wParam, qintptr lParam) {
    if (!hWnd)
        return 0;
    const ProcedureHolder* holder = holderOf(hWnd);
    if (!holder)
        return DefWindowProc(hWnd, uMsg, wParam, lParam);
    // A copy, so a procedure that replaces itself while it runs stays alive.
    const WindowProc current = holder->procedure;
    return current(hWnd, uMsg, wParam, lParam);
}

} // namespace WindowProcedure

#include "WindowProcedure.moc"
