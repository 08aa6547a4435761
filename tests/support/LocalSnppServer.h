#pragma once

#include "tests/support/LocalServer.h"

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <mutex>

// A carrier's SNPP server on this machine for the tests: TCP on a free port
// of 127.0.0.1, in a thread of its own, so a page waiting in the test's
// event loop and a program the test started both reach it. It greets,
// keeps every line it is sent and answers each command as a level 1 server
// does (250 to PAGE, MESS and SEND, 221 to QUIT, after which it closes),
// unless its script gives a command another reply, drops the connection
// when a command comes, or leaves one unanswered.
class LocalSnppServer : public LocalServer {
public:
    struct Script {
        QByteArray greeting = "220 SNPP Gateway Ready";
        QMap<QByteArray, QByteArray> replies; // by command word ("PAGE"): the reply line instead
        QByteArray dropAt;   // the command word at which the connection is closed unanswered
        QByteArray silentAt; // the command word that is never answered
    };

    LocalSnppServer();
    explicit LocalSnppServer(Script script);
    ~LocalSnppServer();

    // Every byte received, as it came, and the lines without their CR LF.
    QByteArray received() const;
    QList<QByteArray> lines() const;
    // Waits until `count` lines came in; false on time-out. It does not run
    // the caller's event loop.
    bool waitForLines(int count, int timeoutMs) const;

    // Later connections follow `script` (a server that was busy takes pages
    // again); one under way goes on as it began.
    void setScript(Script script);

    // The reply a level 1 server gives a command word.
    static QByteArray usualReply(const QByteArray& command);

private:
    class Worker;

    Script script() const;

    Script m_script; // under m_mutex
    mutable std::mutex m_mutex;
    QByteArray m_received; // under m_mutex
    friend class Worker;
};
