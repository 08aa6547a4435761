#pragma once

#include "dispatch/PageAttempt.h"
#include "settings/Recipients.h"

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
    // Who the page goes to: the default recipient (the Setting and Delivery
    // dialogs' pager) when the target names nobody.
    PageTarget target = {};

    static PageRequest scheduled(const QString& timeText, int lateSeconds) {
        return {PageAttempt::Origin::Schedule, timeText, lateSeconds};
    }
    static PageRequest test() { return {PageAttempt::Origin::Test, {}, {}}; }

    // The record of a page of `message` asked for so, begun at `began`; the
    // channel fills in the rest.
    PageAttempt begunRecord(const QDateTime& began, const QString& message) const {
        PageAttempt record;
        record.began = began;
        record.origin = origin;
        record.timeText = timeText;
        record.lateSeconds = lateSeconds;
        record.attempt = attempt;
        record.message = message;
        record.recipient = target.name;
        record.group = target.group;
        return record;
    }
};
