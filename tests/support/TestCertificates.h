#pragma once

#include <QString>
#include <QTemporaryDir>

// Certificates for the tests' local HTTPS servers, made afresh with the
// openssl command when first asked for (they expire ten years on): a
// certificate authority of the test's own, and a server certificate for
// "localhost" (only) signed by it, with its key. A second authority that
// signed nothing stands for a CA file of another carrier.
class TestCertificates {
public:
    // The run's one set, made on the first call.
    static const TestCertificates& shared();

    // Empty when they were made; else why not (openssl missing or failing).
    QString problem() const { return m_problem; }

    QString caFile() const { return path("ca.pem"); }
    QString otherCaFile() const { return path("other-ca.pem"); }
    QString serverCertificateFile() const { return path("server.pem"); }
    QString serverKeyFile() const { return path("server.key"); }

private:
    TestCertificates();
    QString path(const char* name) const;
    // Runs openssl with the arguments in the folder; false (and the problem kept) on failure.
    bool openssl(const QStringList& arguments);

    QTemporaryDir m_folder;
    QString m_problem;
};
