#pragma once

#include <QObject>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>

class QTcpServer;
class QTcpSocket;

// The frame the local servers of a carrier share: the server's side lives in
// a thread of its own and listens on a free port of 127.0.0.1, so a page
// waiting in the test's event loop and a program the test started both reach
// it. A server derives from it with a Side that makes the listening socket
// and serves each connection.
class LocalServer {
public:
    LocalServer(const LocalServer&) = delete;
    LocalServer& operator=(const LocalServer&) = delete;

    // Empty when it listens; else why not.
    QString problem() const { return m_problem; }
    quint16 port() const { return m_port; }

protected:
    // The server's side in the thread: its listening socket and every connection.
    class Side : public QObject {
    public:
        // The listening socket, a child of the side; null with `problem` said
        // when there can be none.
        virtual QTcpServer* makeServer(QString& problem) = 0;
        // A new connection, already a child of the side.
        virtual void take(QTcpSocket* socket) = 0;

    private:
        friend class LocalServer;
        QString listen(quint16& port);
        void shutDown(QThread* ownerThread);
        QTcpServer* m_server = nullptr;
    };

    LocalServer() = default;
    ~LocalServer();

    // Starts the thread with `side` in it listening; problem() and port() say how.
    void start(std::unique_ptr<Side> side);
    // Closes the listening socket and every connection and ends the thread.
    // A derived server calls it first in its destructor: its side uses the
    // derived server's members.
    void stop();
    // Waits until `done` holds; false after `timeoutMs`. It does not run the
    // caller's event loop.
    static bool waitUntil(const std::function<bool()>& done, int timeoutMs);

private:
    QThread m_thread;
    std::unique_ptr<Side> m_side; // lives in m_thread while it runs
    quint16 m_port = 0;
    QString m_problem;
};
