#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

namespace {

// The requests a later start sends; the running copy answers "ok PID ROLE".
const QByteArray kShowRequest = QByteArrayLiteral("show\n");
const QByteArray kQueryRequest = QByteArrayLiteral("query\n");
const QByteArray kAnswer = QByteArrayLiteral("ok");

constexpr int kConnectMs = 2000;
constexpr int kAnswerMs = 3000;
constexpr int kElectionLockMs = 10000;

} // namespace

QString SingleInstance::runtimeFolder() {
    // Honours $XDG_RUNTIME_DIR; without it Qt makes a private folder of its own.
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

SingleInstance::SingleInstance(const QString& name, QObject* parent)
    : SingleInstance(name, QString(), Request::Show, parent) {}

SingleInstance::SingleInstance(const QString& name, const QString& role, Request request,
                               QObject* parent)
    : QObject(parent) {
    // One word on the answer's line.
    m_role = role.simplified().replace(u' ', u'-');
    const QString folder = runtimeFolder();
    QDir().mkpath(folder);
    m_socketPath = folder + QLatin1Char('/') + name;

    // Only one start at a time looks for a running copy and takes the socket
    // over; a lock left by a copy that died is stale and taken over too.
    QLockFile election(m_socketPath + QStringLiteral(".lock"));
    const bool locked = election.tryLock(kElectionLockMs);

    if (askRunningCopy(request)) {
        m_primary = false;
        return;
    }
    m_primary = listen();
    if (!m_primary && !locked) {
        // Without the lock a copy starting at the same moment may have won.
        m_primary = !askRunningCopy(request);
    } else if (!m_primary) {
        // No socket can be made: run all the same rather than not at all.
        m_primary = true;
    }
}

SingleInstance::~SingleInstance() {
    if (m_server)
        m_server->close(); // removes the socket file
}

bool SingleInstance::askRunningCopy(Request request) {
    QLocalSocket socket;
    socket.connectToServer(m_socketPath);
    if (!socket.waitForConnected(kConnectMs))
        return false;
    socket.write(request == Request::Show ? kShowRequest : kQueryRequest);
    socket.waitForBytesWritten(kConnectMs);
    // A copy that accepted the connection runs, whether or not it answers in time.
    QByteArray answer;
    while (!answer.contains('\n') && socket.waitForReadyRead(kAnswerMs))
        answer += socket.readAll();
    socket.disconnectFromServer();
    const QList<QByteArray> words = answer.left(answer.indexOf('\n')).split(' ');
    if (words.value(0) == kAnswer) {
        m_runningProcessId = words.value(1).toLongLong();
        m_runningRole = QString::fromUtf8(words.value(2));
    }
    return true;
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    // Nobody answered on the socket: whatever lies there was left by a copy
    // that is gone.
    QLocalServer::removeServer(m_socketPath);
    if (!m_server->listen(m_socketPath)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::serveConnection);
    return true;
}

void SingleInstance::serveConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (!socket->canReadLine())
                return;
            const QByteArray request = socket->readLine();
            socket->write(kAnswer + ' ' + QByteArray::number(QCoreApplication::applicationPid()) +
                          ' ' + m_role.toUtf8() + '\n');
            socket->flush();
            if (request == kShowRequest)
                Q_EMIT showRequested();
        });
    }
}
