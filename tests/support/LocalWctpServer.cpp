#include "tests/support/LocalWctpServer.h"

#include "tests/support/TestCertificates.h"

#include <QFile>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QXmlStreamWriter>
#include <memory>

namespace {

QByteArray confirmation(const QString& wrapper, const QString& element,
                        const QList<std::pair<QString, QString>>& attributes) {
    QByteArray body;
    QXmlStreamWriter xml(&body);
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("wctp-Operation"));
    xml.writeAttribute(QStringLiteral("wctpVersion"), QStringLiteral("wctp-dtd-v1r3"));
    xml.writeStartElement(wrapper);
    xml.writeEmptyElement(element);
    for (const auto& [name, value] : attributes)
        if (!value.isEmpty())
            xml.writeAttribute(name, value);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return body;
}

QByteArray response(int status, const QByteArray& reason, const QByteArray& contentType,
                    const QByteArray& body, const QByteArray& extraHeaders = {}) {
    return "HTTP/1.1 " + QByteArray::number(status) + ' ' + reason +
           "\r\nContent-Type: " + contentType +
           "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n" +
           extraHeaders + "\r\n" + body;
}

} // namespace

// The server's side in its thread: the listening socket and every connection.
class LocalWctpServer::Worker : public LocalServer::Side {
public:
    explicit Worker(LocalWctpServer& owner) : m_owner(owner) {}

    // In the thread: HTTPS with the test certificates, or plain HTTP.
    QTcpServer* makeServer(QString& problem) override {
        if (m_owner.m_security == Security::Tls) {
            const TestCertificates& certificates = TestCertificates::shared();
            problem = certificates.problem();
            if (!problem.isEmpty())
                return nullptr;
            QFile key(certificates.serverKeyFile());
            if (!key.open(QIODevice::ReadOnly)) {
                problem = QStringLiteral("the server key cannot be read");
                return nullptr;
            }
            QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
            tls.setLocalCertificateChain(
                QSslCertificate::fromPath(certificates.serverCertificateFile(), QSsl::Pem));
            tls.setPrivateKey(QSslKey(&key, QSsl::Ec));
            tls.setPeerVerifyMode(QSslSocket::VerifyNone);
            auto* server = new QSslServer(this);
            server->setSslConfiguration(tls);
            QObject::connect(server, &QSslServer::errorOccurred, this,
                             [this](QSslSocket*, QAbstractSocket::SocketError) {
                                 const std::lock_guard lock(m_owner.m_mutex);
                                 ++m_owner.m_failedHandshakes;
                             });
            return server;
        }
        return new QTcpServer(this);
    }

    void take(QTcpSocket* socket) override {
        auto received = std::make_shared<QByteArray>();
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, received] {
            *received += socket->readAll();
            serve(socket, *received);
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

private:
    // Answers a request once it came in whole.
    void serve(QTcpSocket* socket, QByteArray& received) {
        const qsizetype headerEnd = received.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            return;
        Request request;
        const QList<QByteArray> lines = received.left(headerEnd).split('\n');
        const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
        request.method = start.value(0);
        request.target = start.value(1);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            if (colon > 0)
                request.headers.insert(lines[i].left(colon).trimmed().toLower(),
                                       lines[i].mid(colon + 1).trimmed());
        }
        const qsizetype length = request.headers.value("content-length").toLongLong();
        if (received.size() - headerEnd - 4 < length)
            return;
        request.body = received.mid(headerEnd + 4, length);
        received.clear();
        {
            const std::lock_guard lock(m_owner.m_mutex);
            m_owner.m_requests.append(request);
        }
        const Script& script = m_owner.m_script;
        QByteArray answer;
        switch (script.answer) {
        case Answer::Success:
            answer = response(200, "OK", "text/xml", successBody(script));
            break;
        case Answer::Failure:
            answer = response(200, "OK", "text/xml", failureBody(script));
            break;
        case Answer::HttpStatus:
            answer = response(script.httpStatus, script.httpReason, "text/plain",
                              "The server could not take the request.\n");
            break;
        case Answer::Body:
            answer = response(200, "OK", "text/html", script.body);
            break;
        case Answer::Redirect:
            answer = response(301, "Moved Permanently", "text/plain", "Moved\n",
                              "Location: " + script.location.toUtf8() + "\r\n");
            break;
        case Answer::Silent:
            return;
        }
        socket->write(answer);
        socket->disconnectFromHost();
    }

    LocalWctpServer& m_owner;
};

LocalWctpServer::LocalWctpServer() : LocalWctpServer(Script()) {}

LocalWctpServer::LocalWctpServer(Script script, Security security)
    : m_script(std::move(script)), m_security(security) {
    start(std::make_unique<Worker>(*this));
}

LocalWctpServer::~LocalWctpServer() {
    stop();
}

QString LocalWctpServer::url(const QString& host) const {
    return QStringLiteral("%1://%2:%3/wctp")
        .arg(m_security == Security::Tls ? QStringLiteral("https") : QStringLiteral("http"), host)
        .arg(port());
}

QList<LocalWctpServer::Request> LocalWctpServer::requests() const {
    const std::lock_guard lock(m_mutex);
    return m_requests;
}

bool LocalWctpServer::waitForRequests(int count, int timeoutMs) const {
    return waitUntil([&] { return requests().size() >= count; }, timeoutMs);
}

int LocalWctpServer::failedHandshakes() const {
    const std::lock_guard lock(m_mutex);
    return m_failedHandshakes;
}

QByteArray LocalWctpServer::successBody(const Script& script) {
    if (script.clientResponse)
        return confirmation(QStringLiteral("wctp-SubmitClientResponse"),
                            QStringLiteral("wctp-ClientSuccess"),
                            {{QStringLiteral("successCode"), script.successCode},
                             {QStringLiteral("successText"), script.successText},
                             {QStringLiteral("trackingNumber"), script.trackingNumber}});
    return confirmation(QStringLiteral("wctp-Confirmation"), QStringLiteral("wctp-Success"),
                        {{QStringLiteral("successCode"), script.successCode},
                         {QStringLiteral("successText"), script.successText},
                         {QStringLiteral("trackingNumber"), script.trackingNumber}});
}

QByteArray LocalWctpServer::failureBody(const Script& script) {
    return confirmation(QStringLiteral("wctp-Confirmation"), QStringLiteral("wctp-Failure"),
                        {{QStringLiteral("errorCode"), script.errorCode},
                         {QStringLiteral("errorText"), script.errorText}});
}
