#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A modem's answer to an AT command: its information lines ("+CPIN: READY",
// "+CMGS: 12") and the result code that ends it: OK, ERROR, "+CMS ERROR: n",
// "+CME ERROR: n", or a dial command's CONNECT, NO CARRIER, BUSY, NO DIALTONE
// or NO ANSWER. Lines end with CR LF (a bare CR or LF is taken as well); the
// echo of the command, where the modem echoes, is an information line like
// any other.
struct AtReply {
    enum class Result {
        Incomplete, // no result code yet
        Ok,
        Error,    // ERROR
        CmsError, // +CMS ERROR: n (a text message's failure)
        CmeError, // +CME ERROR: n (the equipment's, e.g. the SIM's)
        Connect,  // CONNECT [speed]
        NoCarrier,
        Busy,
        NoDialtone,
        NoAnswer,
    };

    Result result = Result::Incomplete;
    QString resultLine;      // the result code as it came ("+CMS ERROR: 330")
    QStringList information; // the lines before it, without their line ends
    qsizetype length = 0;    // bytes up to and with the result code's line end; 0 while incomplete

    bool complete() const { return result != Result::Incomplete; }

    // The first answer in what was received.
    static AtReply parse(const QByteArray& received);
};
