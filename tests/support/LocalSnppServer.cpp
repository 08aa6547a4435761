/*
 * Plays a scripted SNPP server: the worker answers each connection line by line in the server's
 * thread, while the test reads what came in and changes the script from its own. One mutex guards
 * the script and the received bytes, which both threads touch.
 */
#include "tests/support/LocalSnppServer.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <memory>

// The server's side in its thread: a TCP listening socket, and each
// connection served as the script stood when it came.
class LocalSnppServer::Worker : public LocalServer::Side {
public:
    explicit Worker(LocalSnppServer& owner) : m_owner(owner) {}

    QTcpServer* makeServer(QString&) override { return new QTcpServer(this); }

    void take(QTcpSocket* socket) override {
        auto pending = std::make_shared<QByteArray>();
        // A copy taken now, so setScript() changes the replies of later connections and leaves
        // this one alone.
        auto script = std::make_shared<const Script>(m_owner.script());
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, pending, script] {
            const QByteArray bytes = socket->readAll();
            {
                // Recorded before any answer goes out, so a client that has its reply finds the
                // command in received() already.
                const std::lock_guard lock(m_owner.m_mutex);
                m_owner.m_received += bytes;
            }
            *pending += bytes;
            answer(socket, *pending, *script);
        });
        socket->write(script->greeting + "\r\n");
    }

private:
    // Answers every whole line that came in.
    void answer(QTcpSocket* socket, QByteArray& pending, const Script& script) {
        // A read can end anywhere: after "PAGE 1", a line end and "SE", PAGE is answered and "SE"
        // stays in pending until the rest comes.
        for (qsizetype end = pending.indexOf("\r\n"); end >= 0; end = pending.indexOf("\r\n")) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 2);
            const QByteArray word = line.split(' ').value(0).toUpper();
            // The word is in upper case by now, so dropAt, silentAt and the keys of replies match
            // only when written that way.
            if (word == script.dropAt) {
                socket->abort();
                return;
            }
            if (word == script.silentAt)
                continue;
            socket->write(script.replies.value(word, usualReply(word)) + "\r\n");
            if (word == "QUIT") {
                socket->disconnectFromHost();
                return;
            }
        }
    }

    LocalSnppServer& m_owner;
};

LocalSnppServer::LocalSnppServer() : LocalSnppServer(Script()) {}

LocalSnppServer::LocalSnppServer(Script script) : m_script(std::move(script)) {
    start(std::make_unique<Worker>(*this));
}

LocalSnppServer::~LocalSnppServer() {
    // The worker uses the script, the received bytes and the mutex, so its thread must end before
    // they are destroyed.
    stop();
}

void LocalSnppServer::setScript(Script script) {
    const std::lock_guard lock(m_mutex);
    m_script = std::move(script);
}

LocalSnppServer::Script LocalSnppServer::script() const {
    const std::lock_guard lock(m_mutex);
    return m_script;
}

QByteArray LocalSnppServer::received() const {
    const std::lock_guard lock(m_mutex);
    return m_received;
}

QList<QByteArray> LocalSnppServer::lines() const {
    // With nothing received, split() still gives one empty part, so removeLast() has something to
    // remove and the result is empty.
    QList<QByteArray> lines = received().split('\n');
    lines.removeLast(); // after the last line end: what is not a whole line yet
    for (QByteArray& line : lines)
        if (line.endsWith('\r'))
            line.chop(1);
    return lines;
}

bool LocalSnppServer::waitForLines(int count, int timeoutMs) const {
    return waitUntil([&] { return lines().size() >= count; }, timeoutMs);
}

QByteArray LocalSnppServer::usualReply(const QByteArray& command) {
    if (command == "PAGE")
        return "250 Pager ID Accepted";
    if (command == "MESS")
        return "250 Message OK";
    if (command == "SEND")
        return "250 Message Sent Successfully";
    if (command == "QUIT")
        return "221 OK, Goodbye";
    return "500 Command Not Implemented";
}
