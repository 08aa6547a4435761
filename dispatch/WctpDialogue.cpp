#include "dispatch/WctpDialogue.h"

#include "ProgramIdentity.h"
#include "dispatch/PageFailure.h"
#include "dispatch/SecondsText.h"
#include "dispatch/WctpReply.h"
#include "dispatch/WctpRequest.h"
#include "platform/Clock.h"
#include "platform/TlsThreadState.h"
#include "settings/SettingValidators.h"
#include "settings/SettingsState.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QStringList>
#include <QThread>
#include <QUrl>

namespace {

using Outcome = PageAttempt::Outcome;

WctpRequest requestFor(const DeliverySettings& settings, const QString& message,
                       const QDateTime& submitted) {
    WctpRequest request;
    request.senderId = settings.wctpSender.trimmed();
    request.securityCode = settings.wctpSecurityCode;
    request.recipientId = settings.wctpRecipient.trimmed();
    request.message = message;
    request.submitted = submitted;
    return request;
}

} // namespace

WctpDialogue::WctpDialogue(const SettingsState& settings, const Clock& clock, MessageBoxes& boxes,
                           MousePointer& pointer)
    : ChannelSender(settings, clock, boxes, pointer), m_clock(clock), m_wait(clock),
      m_trust(std::make_shared<SystemTrust>()) {}

WctpDialogue::~WctpDialogue() {
    release();
    if (m_trustReader)
        m_trustReader->wait();
}

QByteArray WctpDialogue::plannedRequest(const DeliverySettings& settings, const QString& message,
                                        const QDateTime& submitted) {
    WctpRequest request = requestFor(settings, message, submitted);
    if (!request.securityCode.isEmpty())
        request.securityCode = QStringLiteral("***");
    return request.toXml();
}

QString WctpDialogue::shownAddress(const QString& url) {
    return QUrl(url.trimmed())
        .toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

void WctpDialogue::abort() {
    if (isSending())
        m_aborted = true;
}

QString WctpDialogue::settingsProblem(const QString&) const {
    const DeliverySettings& delivery = settings().Delivery;
    if (const QString problem =
            SettingValidators::wctpUrlProblem(delivery.wctpUrl, delivery.wctpAllowPlainHttp);
        !problem.isEmpty())
        return QStringLiteral("wctp.url: ") + problem;
    if (!delivery.wctpCaFile.isEmpty() &&
        QSslCertificate::fromPath(delivery.wctpCaFile, QSsl::Pem).isEmpty())
        return QStringLiteral("wctp.ca-file: no certificate could be read from %1")
            .arg(delivery.wctpCaFile);
    return QString();
}

QString WctpDialogue::prepare() {
    m_aborted = false;
    m_sslErrors.clear();
    m_address = shownAddress(settings().Delivery.wctpUrl);
    return m_address;
}

void WctpDialogue::deliver(const QString& message, const PageRequest&) {
    try {
        post(message);
        readReply();
    } catch (const PageFailure& failure) {
        // Whatever the server said, its words are told without the security code.
        for (QString& code : attempt().codes)
            code = masked(code);
        throw PageFailure{failure.outcome, masked(failure.detail)};
    }
}

void WctpDialogue::release() {
    delete m_reply;
    m_reply = nullptr;
    m_network.reset();
}

void WctpDialogue::post(const QString& message) {
    const DeliverySettings& delivery = settings().Delivery;
    const QUrl url(delivery.wctpUrl.trimmed());
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/xml"));
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      ProgramIdentity::FolderName + u'/' + ProgramIdentity::Version);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    if (url.scheme().compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0) {
        if (!QSslSocket::supportsSsl())
            throw PageFailure{Outcome::NoConnection,
                              QStringLiteral("%1: this system offers no TLS to reach it (%2)")
                                  .arg(m_address, QSslSocket::activeBackend())};
        // The system's trusted certificates (looked up as they are needed),
        // and the carrier's own CA beside them when one is set.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        if (!delivery.wctpCaFile.isEmpty())
            tls.setCaCertificates(systemCertificates() +
                                  QSslCertificate::fromPath(delivery.wctpCaFile, QSsl::Pem));
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        tls.setProtocol(QSsl::SecureProtocols);
        request.setSslConfiguration(tls);
    }

    m_network = std::make_unique<QNetworkAccessManager>();
    m_network->setAutoDeleteReplies(false);
    const QByteArray body = requestFor(delivery, message, m_clock.now()).toXml();
    m_reply = m_network->post(request, body);
    // The errors are kept to be told; they are never ignored.
    QObject::connect(m_reply, &QNetworkReply::sslErrors, m_reply,
                     [this](const QList<QSslError>& errors) { m_sslErrors += errors; });

    const int timeout = delivery.wctpTimeout;
    const bool ended = m_wait.until(
        [this] {
            return m_aborted || m_reply->isFinished() || m_reply->bytesAvailable() > LargestReply;
        },
        timeout);
    if (m_aborted) {
        m_reply->abort();
        throw PageFailure{Outcome::NoConnection, QStringLiteral("the page was aborted")};
    }
    if (!ended) {
        m_reply->abort();
        throw PageFailure{
            Outcome::NoAnswer,
            QStringLiteral("no answer from %1 within %2").arg(m_address, secondsText(timeout))};
    }
    if (!m_reply->isFinished()) {
        m_reply->abort();
        throw PageFailure{Outcome::Rejected,
                          QStringLiteral("the reply from %1 is larger than %2 bytes: no WCTP "
                                         "answer is")
                              .arg(m_address)
                              .arg(LargestReply)};
    }
}

void WctpDialogue::readReply() {
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (!status.isValid()) {
        // No answer came: the connection failed.
        if (!m_sslErrors.isEmpty()) {
            QStringList reasons;
            for (const QSslError& error : std::as_const(m_sslErrors))
                if (!reasons.contains(error.errorString()))
                    reasons.append(error.errorString());
            throw PageFailure{Outcome::NoConnection,
                              QStringLiteral("%1: the server's certificate was refused: %2")
                                  .arg(m_address, reasons.join(QStringLiteral("; ")))};
        }
        throw PageFailure{Outcome::NoConnection,
                          QStringLiteral("%1: %2").arg(m_address, m_reply->errorString())};
    }
    const int code = status.toInt();
    const QString reason =
        QString::fromLatin1(
            m_reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray())
            .trimmed();
    const QString http = QStringLiteral("HTTP %1").arg(code);
    if (code >= 300 && code < 400) {
        attempt().codes.append(http);
        const QString target =
            shownAddress(m_reply->header(QNetworkRequest::LocationHeader).toUrl().toString());
        throw PageFailure{Outcome::Rejected,
                          QStringLiteral("%1 %2 from %3: the server sends the page elsewhere (%4); "
                                         "it was not followed. Set the carrier's address in "
                                         "wctp.url")
                              .arg(http, reason, m_address,
                                   target.isEmpty() ? QStringLiteral("no address") : target)};
    }
    if (code < 200 || code >= 300) {
        attempt().codes.append(http);
        // A server that is down or overloaded for now may take the page later.
        const bool forNow = code == 502 || code == 503 || code == 504;
        throw PageFailure{forNow ? Outcome::NoConnection : Outcome::Rejected,
                          QStringLiteral("%1 %2 from %3").arg(http, reason, m_address)};
    }

    const WctpReply reply = WctpReply::parse(m_reply->read(LargestReply));
    switch (reply.kind) {
    case WctpReply::Kind::Success:
        if (!reply.code.isEmpty())
            attempt().codes.append(reply.code);
        attempt().trackingNumber = masked(reply.trackingNumber);
        return;
    case WctpReply::Kind::Failure:
        if (!reply.code.isEmpty())
            attempt().codes.append(reply.code);
        throw PageFailure{
            Outcome::Rejected,
            QStringLiteral("WCTP %1: %2")
                .arg(reply.code.isEmpty() ? QStringLiteral("failure") : reply.code,
                     reply.text.isEmpty() ? QStringLiteral("no reason given") : reply.text)};
    case WctpReply::Kind::NotWctp:
        break;
    }
    throw PageFailure{
        Outcome::Rejected,
        QStringLiteral("the answer of %1 is no WCTP answer: %2").arg(m_address, reply.problem)};
}

// Read once, in a thread of their own (a few hundred files, a fifth of a
// second or more), while the event loop goes on: the system's certificates
// are looked up one by one as a connection needs them unless a list is
// given, and a list with the carrier's CA must hold them all.
QList<QSslCertificate> WctpDialogue::systemCertificates() {
    const std::shared_ptr<SystemTrust> trust = m_trust;
    const auto read = [&trust] {
        const std::lock_guard lock(trust->mutex);
        return trust->read;
    };
    if (!read()) {
        if (m_trustReader && m_trustReader->isFinished())
            m_trustReader.reset();
        if (!m_trustReader) {
            m_trustReader.reset(QThread::create([trust] {
                QList<QSslCertificate> certificates = QSslConfiguration::systemCaCertificates();
                // The TLS library's state of this thread goes with it, not after the
                // wait for the thread has returned.
                releaseTlsThreadState();
                const std::lock_guard lock(trust->mutex);
                trust->certificates = std::move(certificates);
                trust->read = true;
            }));
            // Its end is an event of this thread's loop: it ends the wait below.
            QObject::connect(m_trustReader.get(), &QThread::finished, m_trustReader.get(), [] {});
            m_trustReader->start();
        }
        // Local work, not the carrier's: the server's time-out starts after it.
        const int timeout = TrustReadTimeout;
        const bool ended = m_wait.until([&] { return m_aborted || read(); }, timeout);
        if (m_aborted)
            throw PageFailure{Outcome::NoConnection, QStringLiteral("the page was aborted")};
        if (!ended)
            throw PageFailure{Outcome::NoAnswer,
                              QStringLiteral("the system's trusted certificates were not read "
                                             "within %1")
                                  .arg(secondsText(timeout))};
    }
    const std::lock_guard lock(trust->mutex);
    return trust->certificates;
}

QString WctpDialogue::masked(const QString& text) const {
    const QString& code = settings().Delivery.wctpSecurityCode;
    if (code.isEmpty())
        return text;
    return QString(text).replace(code, QStringLiteral("***"));
}
