#include "shell/TrayMenu.h"

#include <QAction>

TrayMenu::TrayMenu(Commands commands, QWidget* parent) : QMenu(parent) {
    setObjectName(QStringLiteral("mnuTray"));
    mnuTrayOpen = command(QStringLiteral("mnuTrayOpen"), QStringLiteral("&Open"), commands.open);
    // Open is what the double-click does: the menu's default.
    setDefaultAction(mnuTrayOpen);
    mnuTrayPageLog =
        command(QStringLiteral("mnuTrayPageLog"), QStringLiteral("Page &Log..."), commands.pageLog);
    mnuTraySetting =
        command(QStringLiteral("mnuTraySetting"), QStringLiteral("&Setting..."), commands.setting);
    addSeparator();
    mnuTrayExit = command(QStringLiteral("mnuTrayExit"), QStringLiteral("E&xit"), commands.exit);
}

QAction* TrayMenu::command(const QString& name, const QString& caption,
                           const std::function<void()>& run) {
    QAction* action = addAction(caption);
    action->setObjectName(name);
    action->setEnabled(bool(run));
    // Queued: a command may end the program or open a modal dialog, which
    // must not happen inside the menu's own handling of the choice (nor hold
    // a StatusNotifier host's call open).
    connect(action, &QAction::triggered, this, [this, run] {
        QMetaObject::invokeMethod(
            this, [run] { run(); }, Qt::QueuedConnection);
    });
    return action;
}
