#pragma once

#include "PageAttempt.h"

#include <QString>
#include <optional>

// What the caller of SendPage tells the page log about the page: who asks
// for it, and for a scheduled page the item's time text, how late the page
// starts against that time of day and which try it is. It has no say in how
// the page is sent, only in whether a temporary failure shows its box: not
// when another try follows.
struct PageRequest {
    PageAttempt::Origin origin = PageAttempt::Origin::Other;
    QString timeText;
    std::optional<int> lateSeconds;
    int attempt = 1;
    bool retryFollows = false; // a temporary failure will be tried again

    static PageRequest scheduled(const QString& timeText, int lateSeconds) {
        return {PageAttempt::Origin::Schedule, timeText, lateSeconds};
    }
    static PageRequest test() { return {PageAttempt::Origin::Test, {}, {}}; }
};
