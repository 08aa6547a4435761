#pragma once

#include "settings/DeliverySettings.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <optional>

// One call of SendPage as the page log keeps it: when it began and how long
// it took, who asked for it, what was paged through which channel and port,
// and how it ended in the dialogue's own terms.
struct PageAttempt {
    enum class Origin {
        Schedule, // the schedule timer paged a due item
        Test,     // the Setting dialog's test page
        Other,    // any other caller
    };
    enum class Outcome {
        Sent,            // every command answered, the modem hung up
        NoAnswer,        // no "OK" within 30 seconds; the detail names the command
        ModemError,      // the modem answered "ERROR", or the port reported an error event
        HungUp,          // the line went down while the page was being sent
        PortUnavailable, // the port could not be used; the serial layer's description
        BadSequence,     // the paging sequence could not be cut; nothing was sent
        BadKeyMap,       // the key map lacks codes the message alphabet needs; nothing was sent
        Busy,            // refused at once: another page was being sent
        Interrupted,     // the program ended during the page (found by its next start)
        Missed,          // an item's time passed with no page: nothing was sent
        // Beside tone dialing:
        NoConnection, // the modem's call did not connect (BUSY, NO CARRIER, NO DIALTONE, ...),
                      // or the carrier's server could not be reached or proven genuine,
                      // or said it cannot take the page now (SNPP 4xx)
        Rejected,     // the far side refused the page: the terminal's, network's or server's reason
        BadSetting,   // a setting the channel needs is blank, or the message does not fit
    };

    QDateTime began;                // local date and time the call began
    qint64 durationMs = 0;          // from the start to the outcome, without a failure's box
    Origin origin = Origin::Other;  // who called
    QString timeText;               // the item's time text; empty for a test page
    QDate date;                     // a missed item: the date it fell due on
    int attempt = 1;                // a scheduled page tried again: which try this is
    std::optional<int> lateSeconds; // a scheduled page: how late against the item's time of day
    QString message;                // the message as paged
    DeliveryChannel channel = DeliveryChannel::Tone; // the way the page went
    QString comPort;                                 // ComPort as it stood; empty over the internet
    // The device the port resolved to, empty when not reached; over the
    // internet the carrier's server ("https://host/path", "host:444").
    QString device;
    Outcome outcome = Outcome::Sent;
    QString detail; // what went wrong, naming the command or the device; empty when sent
    // The far side's response codes as they came: a paging terminal's
    // three-digit codes ("110", "211"), a mobile modem's "+CMS ERROR: 330",
    // a WCTP server's success or error code, an SNPP server's reply codes.
    QStringList codes;
    QString trackingNumber; // WCTP: the carrier's tracking number of the page, when it gave one
    QString recipient;      // who the page went to; empty for the default recipient
    QString group;          // the group it went through; empty when the item named the recipient

    bool failed() const { return outcome != Outcome::Sent; }
    // A failure that may pass by itself (no answer, a modem error, a line
    // that went down, a port not there or held, a call that did not connect):
    // worth trying again later. Settings that are wrong, and a page the far
    // side refused, fail the same way every time.
    static bool temporary(Outcome outcome) {
        return outcome == Outcome::NoAnswer || outcome == Outcome::ModemError ||
               outcome == Outcome::HungUp || outcome == Outcome::PortUnavailable ||
               outcome == Outcome::NoConnection;
    }

    bool operator==(const PageAttempt&) const = default;
};
