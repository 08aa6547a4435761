#pragma once

#include "dispatch/PageAttempt.h"

// The n-th page of a schedule that morning, as the page log and its record
// tests use it: "PAGE <n>" paged n seconds after 09:00, n seconds late,
// through COM1.
inline PageAttempt loggedPage(int n, PageAttempt::Outcome outcome = PageAttempt::Outcome::Sent) {
    PageAttempt a;
    a.began = QDateTime(QDate(2026, 3, 16), QTime(9, 0)).addSecs(n);
    a.durationMs = 3200;
    a.origin = PageAttempt::Origin::Schedule;
    a.timeText = QStringLiteral("09:00");
    a.lateSeconds = n;
    a.message = QStringLiteral("PAGE %1").arg(n);
    a.comPort = QStringLiteral("1");
    a.device = QStringLiteral("/dev/ttyS0");
    a.outcome = outcome;
    return a;
}
