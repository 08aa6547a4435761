#pragma once

#include <QByteArray>
#include <QString>

// What a carrier's WCTP server answers a submitted page, read with Qt's XML
// stream reader: a wctp-Operation holding a wctp-Confirmation (or the
// wctp-SubmitClientResponse that WCTP 1.3 names for a client's message)
// with wctp-Success (or wctp-ClientSuccess): successCode, successText and
// the carrier's trackingNumber, if any; or wctp-Failure: errorCode and
// errorText. Anything else is not a WCTP answer, and says why.
struct WctpReply {
    enum class Kind {
        Success,
        Failure,
        NotWctp, // not XML, or XML without a WCTP confirmation
    };

    Kind kind = Kind::NotWctp;
    QString code; // successCode or errorCode
    QString text; // successText or errorText (the element's text when the attribute is missing)
    QString trackingNumber; // the carrier's number of the page; empty when it gave none
    QString problem;        // NotWctp: what the reply is instead

    static WctpReply parse(const QByteArray& body);
};
