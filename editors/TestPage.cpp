#include "editors/TestPage.h"

#include "dispatch/PageRequest.h"
#include "dispatch/PageSender.h"

#include <QPointer>
#include <QWidget>

PageAttempt sendTestPageFrom(QWidget& dialog, PageSender& sender, const QString& message,
                             const PageTarget& target) {
    const QPointer<QWidget> focused = dialog.focusWidget();
    dialog.setEnabled(false);
    PageRequest request = PageRequest::test();
    request.target = target;
    const PageAttempt attempt = sender.SendPage(message, request);
    dialog.setEnabled(true);
    dialog.activateWindow();
    if (focused)
        focused->setFocus();
    return attempt;
}
