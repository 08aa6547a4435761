#pragma once

#include <QMenu>
#include <functional>

class QAction;

// The tray icon's menu: "Open" (what the double-click does), "Page Log...",
// "Setting..." and "Exit". On a StatusNotifier tray the host offers it as the
// item's menu, and keyboard users of the desktop's tray reach the main window
// through it; on an embedding tray a context click opens it. The commands
// are the main window's.
class TrayMenu : public QMenu {
    Q_OBJECT

public:
    struct Commands {
        std::function<void()> open;    // as the double-click on the icon
        std::function<void()> pageLog; // the page log's window; none when empty
        std::function<void()> setting; // the Setting dialog over the main window
        std::function<void()> exit;    // the main window's Exit
    };

    explicit TrayMenu(Commands commands, QWidget* parent = nullptr);

private:
    QAction* command(const QString& name, const QString& caption, const std::function<void()>& run);

    QAction* mnuTrayOpen = nullptr;
    QAction* mnuTrayPageLog = nullptr;
    QAction* mnuTraySetting = nullptr;
    QAction* mnuTrayExit = nullptr;
};
