#pragma once

#include "dispatch/PageAttempt.h"

#include <QString>

// A page record in words for people, the same wherever a page is told of:
// the Page Log window, the tray's notice of a failed page, the lines of the
// schedule run without a window and the command line's answer to a page.
namespace PageRecordWording {

// The outcome: "No answer", "Incomplete key map".
QString outcomeText(PageAttempt::Outcome outcome);
// The outcome with its detail ("No answer: no \"OK\" to \"AT\" within 30
// seconds"), or a page sent with the carrier's tracking number ("Sent
// (tracking number 42)").
QString reasonText(const PageAttempt& attempt);

// " (tracking number 42)" after a sent page the carrier gave one to, else empty.
QString trackingPhrase(const PageAttempt& attempt);
// " by WCTP": the channel the page went by; empty for tone dialing, the
// program's first way of paging, which is not named.
QString channelPhrase(const PageAttempt& attempt);
// The way the page went: "through COM1 (/dev/ttyS0)" for a channel through
// the modem ("no device" when the port was not reached), "to
// https://host/path" for the carrier's server over the internet.
QString routePhrase(const PageAttempt& attempt);

} // namespace PageRecordWording
