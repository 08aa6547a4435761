#pragma once

#include "dispatch/PageAttempt.h"

#include <QString>
#include <QStringList>

// Why a page over a channel's conversation ended before it went through:
// thrown where the conversation finds it, caught where the page is recorded.
struct PageFailure {
    PageAttempt::Outcome outcome;
    QString detail; // the protocol's own reason, naming the step
};
