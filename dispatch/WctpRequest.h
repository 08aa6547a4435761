#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// A page as WCTP 1.3 carries it from a client to the carrier's server: one
// wctp-Operation with a wctp-SubmitClientMessage, whose header names the
// sender (wctp-ClientOriginator senderID, and securityCode when there is
// one) and the recipient (wctp-Recipient recipientID), and whose payload is
// the message as wctp-Alphanumeric text. Written with Qt's XML stream writer,
// so whatever the texts hold is escaped.
struct WctpRequest {
    static inline const QString Version = QStringLiteral("wctp-dtd-v1r3");
    static inline const QString DocumentType = QStringLiteral(
        "<!DOCTYPE wctp-Operation SYSTEM \"http://dtd.wctp.org/wctp-dtd-v1r3.dtd\">");

    QString senderId;
    QString securityCode; // left out of the request when empty
    QString recipientId;
    QString message;
    QDateTime submitted; // the header's submitTimestamp, written in UTC

    // The request body, UTF-8.
    QByteArray toXml() const;
};
