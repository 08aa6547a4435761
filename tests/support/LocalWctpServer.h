#pragma once

#include "tests/support/LocalServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <mutex>

// A carrier's WCTP server on this machine for the tests: HTTPS with the
// test certificates (see TestCertificates), or plain HTTP, listening on a
// free port of 127.0.0.1 in a thread of its own, so a page waiting in the
// test's event loop and a program the test started both reach it. It keeps
// every request it was sent and answers each as its script says: a
// wctp-Success with a tracking number, a wctp-Failure, an HTTP error, a
// reply that is not XML, a redirect, or no answer at all.
//
//     LocalWctpServer::Script script;
//     script.answer = LocalWctpServer::Answer::Failure;
//     LocalWctpServer server(script);
//     settings.Delivery.wctpUrl = server.url();
//     settings.Delivery.wctpCaFile = TestCertificates::shared().caFile();
class LocalWctpServer : public LocalServer {
public:
    enum class Answer {
        Success,    // 200 with wctp-Success in a wctp-Confirmation
        Failure,    // 200 with wctp-Failure in a wctp-Confirmation
        HttpStatus, // the script's HTTP status with a line of text
        Body,       // 200 with the script's body as it is
        Redirect,   // 301 to the script's location
        Silent,     // the request is read and never answered
    };
    enum class Security { Tls, Plain };

    struct Script {
        Answer answer = Answer::Success;
        // The success: its code, text and tracking number (none when empty),
        // and whether it comes as wctp-ClientSuccess in a
        // wctp-SubmitClientResponse instead of wctp-Success in a wctp-Confirmation.
        QString successCode = QStringLiteral("200");
        QString successText = QStringLiteral("Message accepted");
        QString trackingNumber = QStringLiteral("TQ-4711");
        bool clientResponse = false;
        QString errorCode = QStringLiteral("403");
        QString errorText = QStringLiteral("Invalid recipientID");
        int httpStatus = 500;
        QByteArray httpReason = "Internal Server Error";
        QByteArray body;  // Body: sent as it is
        QString location; // Redirect: where to
    };

    struct Request {
        QByteArray method;                    // "POST"
        QByteArray target;                    // "/wctp"
        QMap<QByteArray, QByteArray> headers; // by lower-case name
        QByteArray body;
    };

    LocalWctpServer();
    explicit LocalWctpServer(Script script, Security security = Security::Tls);
    ~LocalWctpServer();

    // "https://localhost:<port>/wctp" (http:// when plain), or with another host.
    QString url(const QString& host = QStringLiteral("localhost")) const;

    QList<Request> requests() const;
    // Waits until `count` requests came in; false on time-out. It does not
    // run the caller's event loop.
    bool waitForRequests(int count, int timeoutMs) const;
    // Connections that ended in the TLS handshake (the client refused the certificate).
    int failedHandshakes() const;

    // What the script's answers hold, for the tests' expectations.
    static QByteArray successBody(const Script& script);
    static QByteArray failureBody(const Script& script);

private:
    class Worker;

    Script m_script;
    Security m_security;

    mutable std::mutex m_mutex;
    QList<Request> m_requests;  // under m_mutex
    int m_failedHandshakes = 0; // under m_mutex
    friend class Worker;
};
