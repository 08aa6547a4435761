#pragma once

#include "dispatch/ChannelSender.h"
#include "dispatch/ClockedWait.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <memory>
#include <mutex>

class QNetworkAccessManager;
class QNetworkReply;
class QThread;
struct DeliverySettings;

// A page through the carrier's WCTP server: the request (see WctpRequest)
// posted as text/xml to the address set, and the answer read (see
// WctpReply): wctp-Success sends the page, with the carrier's tracking number
// in its record; wctp-Failure refuses it with the carrier's code and text.
//
// Over https:// the server's certificate is checked against the system's
// trusted certificates and those of the CA file set; a certificate that
// fails is never let through: the page fails naming why. A plain http://
// address is refused unless plain http is allowed. The post runs on the
// event loop (the window repaints, a second page is refused as Busy) and
// waits at most the time-out set. A redirect is not followed: the page
// would go, with its security code, where nobody set it to go. The security
// code appears in no record, box or line: whatever the server says is told
// with it masked.
class WctpDialogue final : public ChannelSender {
public:
    WctpDialogue(const SettingsState& settings, const Clock& clock, MessageBoxes& boxes,
                 MousePointer& pointer);
    ~WctpDialogue() override;

    // The most of a reply that is read: a WCTP answer is a few hundred bytes.
    static constexpr qint64 LargestReply = 1024 * 1024;
    // Seconds the system's trusted certificates are waited for at most.
    static constexpr int TrustReadTimeout = 60;

    DeliveryChannel channel() const override { return DeliveryChannel::Wctp; }
    void abort() override;

    // The request a page of `message` posts at `submitted`, the security code as "***".
    static QByteArray plannedRequest(const DeliverySettings& settings, const QString& message,
                                     const QDateTime& submitted);
    // The server as the records name it: the address without a query, a
    // fragment or a user's name and password.
    static QString shownAddress(const QString& url);

protected:
    QString settingsProblem(const QString& message) const override;
    QString prepare() override;
    void deliver(const QString& message, const PageRequest& request) override;
    void release() override;

private:
    // The system's trusted certificates once they were read, for the run.
    struct SystemTrust {
        std::mutex mutex;
        bool read = false; // under mutex
        QList<QSslCertificate> certificates;
    };

    void post(const QString& message);
    // The reply's outcome; throws PageFailure unless the page went through.
    void readReply();
    QString masked(const QString& text) const;
    // The certificates the system trusts; throws PageFailure when the page
    // is aborted or they are not read within TrustReadTimeout.
    QList<QSslCertificate> systemCertificates();

    const Clock& m_clock;
    ClockedWait m_wait;
    QString m_address;                                // the server, as records name it
    std::unique_ptr<QNetworkAccessManager> m_network; // made for each page
    QNetworkReply* m_reply = nullptr;                 // the running post; owned by m_network
    QList<QSslError> m_sslErrors;                     // why the server's certificate failed
    bool m_aborted = false;                           // the page was given up
    std::shared_ptr<SystemTrust> m_trust;             // shared with the reader
    std::unique_ptr<QThread> m_trustReader;           // reads the system's certificates
};
