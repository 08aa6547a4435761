#pragma once

#include "dispatch/PageAttempt.h"

#include <QByteArray>
#include <QString>
#include <optional>

// A page record as JSON: one object on one line (UTF-8, ended by a line
// feed), the form the page log keeps its records in and a begun page's mark
// holds, so other tools can read them:
//
//   {"began":"2026-03-16T09:00:41Z","seconds":3.2,"origin":"schedule","time":"09:00",
//    "late":41,"message":"HI 5","channel":"tone","port":"1","device":"/dev/ttyS0",
//    "outcome":"sent","detail":""}
//
//   began    local date and time the call began, ISO 8601 with the offset from UTC
//   seconds  from the start to the outcome (a failure's message box not counted)
//   origin   "schedule", "test" or "other"
//   time     the item's time text (scheduled pages; empty for a test page)
//   date     missed items only: the date the item fell due on
//   late     scheduled pages only: seconds the page began after the item's time of day
//   attempt  a scheduled page tried again after a temporary failure: 2 for
//            the first retry, and so on (absent for a first try)
//   message  the message as paged
//   channel  "tone" (tone dialing), "tap" (a paging terminal), "sms" (a text
//            message), "wctp" or "snpp" (the carrier's server over the
//            internet), "mail" (e-mail to the carrier's gateway); a record
//            without it is from tone dialing
//   port     the COM port setting; device: the device it resolved to ("" when not reached);
//            over the internet port is "" and device the server ("https://host/path",
//            "host:444") or the mail address
//   outcome  "sent", "no-answer", "modem-error", "hung-up", "port-unavailable",
//            "bad-sequence", "bad-key-map", "busy" (refused while another page
//            was being sent), "interrupted" (the program ended during the page),
//            "no-connection" (the modem's call did not connect, or the carrier's
//            server could not be reached or its certificate was refused),
//            "rejected" (the terminal, the network or the server refused the
//            page), "bad-setting" (a
//            setting of the channel is blank, or the message does not fit) or
//            "missed" (the item's time passed and nothing was sent: the
//            schedule was not running then, or the page would have been
//            later than the late limit)
//   detail   what went wrong, naming the unanswered command or the device, or
//            the protocol's own reason ("TAP 511: invalid pager ID",
//            "+CMS ERROR: 330")
//   codes    only when the far side gave any: its response codes as they came
//            (a paging terminal's "211", a mobile modem's "+CMS ERROR: 330", a
//            WCTP server's "200" or "403", an SNPP server's "250")
//   tracking only when the carrier gave one: its tracking number of a WCTP page
namespace PageRecordJson {

// One record as a line (with its line feed), and back: a line that is not a
// whole record (not JSON, no valid "began", an unknown outcome) gives nothing.
QByteArray toLine(const PageAttempt& attempt);
std::optional<PageAttempt> fromLine(const QByteArray& line);

// The names the file uses: "schedule", "no-answer".
QString originName(PageAttempt::Origin origin);
QString outcomeName(PageAttempt::Outcome outcome);

} // namespace PageRecordJson
