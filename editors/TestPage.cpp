#include "editors/TestPage.h"

#include "dispatch/PageRequest.h"
#include "dispatch/PageSender.h"

#include <QPointer>
#include <QWidget>

PageAttempt sendTestPageFrom(QWidget& dialog, PageSender& sender, const QString& message) {
    const QPointer<QWidget> focused = dialog.focusWidget();
    dialog.setEnabled(false);
    const PageAttempt attempt = sender.SendPage(message, PageRequest::test());
    dialog.setEnabled(true);
    dialog.activateWindow();
    if (focused)
        focused->setFocus();
    return attempt;
}
