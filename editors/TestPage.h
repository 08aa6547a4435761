#pragma once

#include "dispatch/PageAttempt.h"
#include "dispatch/PageRequest.h"

#include <QString>

class PageSender;
class QWidget;

// Sends a dialog's test page with the dialog held still: nothing in it can
// be used while the page runs (the sender shows the busy pointer itself),
// and afterwards the dialog is active again with the focus where it was.
// `target`: whom the page goes to; the default recipient when it names nobody.
PageAttempt sendTestPageFrom(QWidget& dialog, PageSender& sender, const QString& message,
                             const PageTarget& target = {});
