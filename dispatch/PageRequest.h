#pragma once

#include "PageAttempt.h"

#include <QString>
#include <optional>

// What the caller of SendPage tells the page log about the page: who asks
// for it, and for a scheduled page the item's time text and how late the
// page starts against that time of day. It has no say in how the page is sent.
struct PageRequest {
    PageAttempt::Origin origin = PageAttempt::Origin::Other;
    QString timeText;
    std::optional<int> lateSeconds;

    static PageRequest scheduled(const QString& timeText, int lateSeconds) {
        return {PageAttempt::Origin::Schedule, timeText, lateSeconds};
    }
    static PageRequest test() { return {PageAttempt::Origin::Test, {}, {}}; }
};
