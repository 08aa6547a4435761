/*
 * Runs a server's side in a thread of its own: start() moves the side there and has it listen,
 * stop() has it close its sockets there and hand itself back to be destroyed. Both block until the
 * side has done its part, so they must be called from a thread other than the side's.
 */
#include "tests/support/LocalServer.h"

#include "platform/TlsThreadState.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

QString LocalServer::Side::listen(quint16& port) {
    QString problem;
    m_server = makeServer(problem);
    if (!m_server)
        return problem;
    QObject::connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
        while (QTcpSocket* socket = m_server->nextPendingConnection()) {
            // Otherwise the socket stays the server's child; shutDown() looks for direct children
            // of the side.
            socket->setParent(this);
            take(socket);
        }
    });
    if (!m_server->listen(QHostAddress::LocalHost))
        return m_server->errorString();
    port = m_server->serverPort();
    return QString();
}

void LocalServer::Side::shutDown(QThread* ownerThread) {
    delete m_server;
    m_server = nullptr;
    qDeleteAll(findChildren<QTcpSocket*>(Qt::FindDirectChildrenOnly));
    // Qt lets an object be moved only from the thread it lives in, so this happens before stop()
    // ends that thread.
    moveToThread(ownerThread);
    // The thread's last TLS work is done: the library's state of it goes
    // now, not after the owner's wait for the thread has returned.
    releaseTlsThreadState();
}

LocalServer::~LocalServer() {
    stop();
}

void LocalServer::start(std::unique_ptr<Side> side) {
    m_side = std::move(side);
    m_side->moveToThread(&m_thread);
    m_thread.start();
    // Blocking means m_port and m_problem are set once start() returns.
    QMetaObject::invokeMethod(
        m_side.get(), [this] { m_problem = m_side->listen(m_port); }, Qt::BlockingQueuedConnection);
}

void LocalServer::stop() {
    if (!m_side)
        return;
    QThread* here = QThread::currentThread();
    QMetaObject::invokeMethod(
        m_side.get(), [this, here] { m_side->shutDown(here); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
    m_side.reset();
}

bool LocalServer::waitUntil(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer watch;
    watch.start();
    while (!done()) {
        if (watch.elapsed() > timeoutMs)
            return false;
        QThread::msleep(10);
    }
    return true;
}
