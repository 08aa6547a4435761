#pragma once

#include "settings/DeliveryChannels.h"

#include <QString>

// The settings of the channels beside tone dialing, and the choice among
// them. The password, the PIN and the security code are secrets: kept in a
// file only the user can read, never shown or written anywhere else.
struct DeliverySettings {
    static constexpr int DefaultTapSpeed = 1200;
    static constexpr int DefaultWctpTimeout = 30; // seconds
    static constexpr int DefaultSnppPort = 444;
    static constexpr int DefaultMailTimeout = 30; // seconds
    // The mail system's program that takes mail as sendmail does.
    static inline const QString DefaultSendmail = QStringLiteral("/usr/sbin/sendmail");

    DeliveryChannel channel = DeliveryChannel::Tone;
    QString tapNumber;   // the paging terminal's dial-in number
    QString tapPagerId;  // the pager's ID at the terminal
    QString tapPassword; // the terminal's login password, up to 6 characters; may be empty
    int tapSpeed = DefaultTapSpeed; // bits a second on the line: 300, 1200 or 2400
    QString smsNumber;              // the phone number text messages go to
    QString smsPin;                 // the SIM's PIN, entered when the SIM asks; may be empty
    QString wctpUrl;          // the carrier's WCTP address, https:// (http:// only when allowed)
    QString wctpSender;       // senderID: who the page is from, as the carrier knows it
    QString wctpRecipient;    // recipientID: the pager or phone the page goes to
    QString wctpSecurityCode; // the sender's securityCode; may be empty
    QString wctpCaFile;       // a PEM file of certificates trusted beside the system's
    bool wctpAllowPlainHttp = false; // an http:// address may be used (nothing is encrypted)
    // Seconds the network channels (WCTP and SNPP) wait for the carrier's server at each step.
    int wctpTimeout = DefaultWctpTimeout;
    QString snppHost;               // the carrier's SNPP server: a host name or address
    int snppPort = DefaultSnppPort; // its TCP port
    QString snppPagerId;            // the pager's ID at the server
    QString mailAddress; // the pager's or phone's address at the carrier's e-mail gateway
    QString mailSendmail = DefaultSendmail; // the program mail is handed to; empty: the default
    QString mailFrom;                       // the sender's address; empty: the mail system's
    QString mailSubject;                    // each page's subject; empty: none
    int mailTimeout = DefaultMailTimeout;   // seconds the mail program may take
    // Why the chosen channel's stored settings cannot page (a stored number
    // out of range, a secrets file others may read or that is damaged);
    // such a page is refused with it. Empty when they can.
    QString storedProblem;

    bool operator==(const DeliverySettings&) const = default;
};
