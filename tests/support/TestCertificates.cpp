#include "tests/support/TestCertificates.h"

#include <QFile>
#include <QProcess>
#include <QStringList>

namespace {

// P-256 keys: made in milliseconds, taken by every TLS library.
const QStringList EcKey = {
    QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
    QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};

QStringList authority(const QString& name, const QString& key, const QString& certificate) {
    return QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + EcKey +
           QStringList{
               QStringLiteral("-keyout"), key,
               QStringLiteral("-out"),    certificate,
               QStringLiteral("-days"),   QStringLiteral("3650"),
               QStringLiteral("-subj"),   QStringLiteral("/CN=") + name,
               QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
               QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign,cRLSign")};
}

} // namespace

const TestCertificates& TestCertificates::shared() {
    static const TestCertificates certificates;
    return certificates;
}

QString TestCertificates::path(const char* name) const {
    return m_folder.filePath(QString::fromLatin1(name));
}

bool TestCertificates::openssl(const QStringList& arguments) {
    QProcess process;
    process.setWorkingDirectory(m_folder.path());
    process.start(QStringLiteral("openssl"), arguments);
    if (!process.waitForStarted()) {
        m_problem = QStringLiteral("openssl cannot be run (Debian package openssl): ") +
                    process.errorString();
        return false;
    }
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        m_problem =
            QStringLiteral("openssl %1 failed: %2")
                .arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError()));
        return false;
    }
    return true;
}

TestCertificates::TestCertificates() {
    if (!m_folder.isValid()) {
        m_problem = QStringLiteral("no temporary folder for the certificates");
        return;
    }
    QFile extensions(path("server.ext"));
    if (!extensions.open(QIODevice::WriteOnly) ||
        extensions.write("subjectAltName=DNS:localhost\n"
                         "basicConstraints=CA:FALSE\n"
                         "keyUsage=critical,digitalSignature\n"
                         "extendedKeyUsage=serverAuth\n") < 0) {
        m_problem = QStringLiteral("the server certificate's extensions cannot be written");
        return;
    }
    extensions.close();
    const bool made =
        openssl(authority(QStringLiteral("Tamsel Quorvane test CA"), path("ca.key"), caFile())) &&
        openssl(authority(QStringLiteral("Another carrier's CA"), path("other-ca.key"),
                          otherCaFile())) &&
        openssl(QStringList{QStringLiteral("req")} + EcKey +
                QStringList{QStringLiteral("-keyout"), serverKeyFile(), QStringLiteral("-out"),
                            path("server.csr"), QStringLiteral("-subj"),
                            QStringLiteral("/CN=localhost")}) &&
        openssl({QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                 path("server.csr"), QStringLiteral("-CA"), caFile(), QStringLiteral("-CAkey"),
                 path("ca.key"), QStringLiteral("-CAcreateserial"), QStringLiteral("-out"),
                 serverCertificateFile(), QStringLiteral("-days"), QStringLiteral("3650"),
                 QStringLiteral("-extfile"), path("server.ext")});
    if (made)
        m_problem.clear();
}
