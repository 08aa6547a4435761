#include "shell/TrayMenu.h"

#include <QAction>

TrayMenu::TrayMenu(Commands commands, QWidget* parent)
    : QMenu(parent), m_commands(std::move(commands)) {
    setObjectName(QStringLiteral("mnuTray"));
    mnuTrayOpen = command(QStringLiteral("mnuTrayOpen"), QStringLiteral("&Open"), m_commands.open);
    // Open is what the double-click does: the menu's default.
    setDefaultAction(mnuTrayOpen);
    mnuTrayPageLog = command(QStringLiteral("mnuTrayPageLog"), QStringLiteral("Page &Log..."),
                             m_commands.pageLog);
    mnuTraySetting = command(QStringLiteral("mnuTraySetting"), QStringLiteral("&Setting..."),
                             m_commands.setting);
    addSeparator();
    mnuTrayExit = command(QStringLiteral("mnuTrayExit"), QStringLiteral("E&xit"), m_commands.exit);
}

QAction* TrayMenu::command(const QString& name, const QString& caption,
                           const std::function<void()>& run) {
    QAction* action = addAction(caption);
    action->setObjectName(name);
    action->setEnabled(bool(run));
    // Queued: a command may end the program or open a modal dialog, which
    // must not happen inside the menu's own handling of the choice.
    connect(action, &QAction::triggered, this, [this, run] {
        QMetaObject::invokeMethod(
            this, [run] { run(); }, Qt::QueuedConnection);
    });
    return action;
}
