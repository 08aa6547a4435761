#include "tests/support/QtPrinters.h"
// Pages as e-mail to a carrier's gateway: the real channel hands each page to
// a real mail transfer agent, Debian's msmtp run as the sendmail program, which
// sends it on to a local SMTP server started by the test
// (local_smtp_server.py, on aiosmtpd). What the server took, msmtp's own
// reasons, and programs that hang or crash decide the outcome; addresses
// that would add a header or an option are refused before anything runs.
#include "dispatch/ChannelSenders.h"
#include "dispatch/MailDialogue.h"
#include "tests/dispatch/NetworkChannelWorld.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <gtest/gtest.h>

namespace {

using Outcome = PageAttempt::Outcome;

const QString Msmtp = QStringLiteral("/usr/bin/msmtp");
const QString PagerAddress = QStringLiteral("5551234@gateway.example");
const QString RefusedAddress = QStringLiteral("5550000@gateway.example");

// The local mail server, and sendmail programs in a folder of the test's:
// each leaves a file named after it when it runs, so a page refused before
// anything ran can be told from one that ran.
class MailWorld {
public:
    MailWorld() {
        if (!QFileInfo(Msmtp).isExecutable()) {
            m_missing = Msmtp + QStringLiteral(" is not installed (Debian's msmtp)");
            return;
        }
        QDir(m_folder.path()).mkpath(QStringLiteral("mailbox"));
        m_server.start(QStringLiteral(TQ_SYSTEM_PYTHON),
                       {QStringLiteral(TQ_LOCAL_SMTP_SERVER), QStringLiteral("--folder"), mailbox(),
                        QStringLiteral("--refuse"), RefusedAddress});
        m_server.waitForReadyRead(15000);
        m_port = m_server.readLine().trimmed().toUShort();
        if (m_port == 0) {
            m_server.waitForFinished(5000);
            const QString errors = QString::fromUtf8(m_server.readAllStandardError());
            if (errors.contains(QStringLiteral("No module named 'aiosmtpd'")))
                m_missing = QStringLiteral("Python's aiosmtpd is not installed "
                                           "(Debian's python3-aiosmtpd)");
            else
                ADD_FAILURE() << "the local mail server did not start: " << errors.toStdString();
        }
        world.settings.Delivery.mailAddress = PagerAddress;
        world.settings.Delivery.mailSendmail = msmtpTo(m_port);
    }
    ~MailWorld() {
        m_server.closeWriteChannel(); // the server ends when its input ends
        if (!m_server.waitForFinished(5000))
            m_server.kill();
    }

    // Why the test cannot run here; empty when it can.
    const QString& missing() const { return m_missing; }

    // A sendmail program: a shell script of `body` after the line that marks it ran.
    QString program(const QString& name, const QString& body) const {
        const QString path = m_folder.filePath(name);
        QFile script(path);
        EXPECT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(QStringLiteral("#!/bin/sh\n: > '%1.ran'\n%2\n").arg(path, body).toUtf8());
        script.close();
        script.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                              QFileDevice::ExeOwner);
        return path;
    }
    // msmtp handing the mail to the SMTP server on `port` of this machine.
    QString msmtpTo(quint16 port) const {
        return program(QStringLiteral("sendmail-%1").arg(port),
                       QStringLiteral("exec %1 -C /dev/null --host=127.0.0.1 --port=%2 "
                                      "--from=tq-test@example.com \"$@\"")
                           .arg(Msmtp)
                           .arg(port));
    }
    bool ran(const QString& program) const { return QFileInfo::exists(program + ".ran"); }

    // The messages the server took, each its envelope's recipients then the data.
    QList<QByteArray> messages() const {
        QList<QByteArray> taken;
        const QDir box(mailbox());
        for (const QString& name :
             box.entryList({QStringLiteral("*.eml")}, QDir::Files, QDir::Name)) {
            QFile file(box.filePath(name));
            EXPECT_TRUE(file.open(QIODevice::ReadOnly));
            taken.append(file.readAll());
        }
        return taken;
    }

    NetworkChannelWorld world;

private:
    QString mailbox() const { return m_folder.filePath(QStringLiteral("mailbox")); }

    QTemporaryDir m_folder;
    QProcess m_server;
    quint16 m_port = 0;
    QString m_missing;
};

#define SKIP_WITHOUT_MAIL_SERVER(mail)                                                             \
    if (!(mail).missing().isEmpty())                                                               \
    GTEST_SKIP() << (mail).missing().toStdString()

} // namespace

// The page arrives at the server for the gateway address, with the headers
// set and the message as the body; a message beyond ASCII goes as 8-bit
// UTF-8 and its subject as encoded words.
TEST(MailThroughSendmail, ThePageArrivesForTheAddressWithTheMessageAsItsBody) {
    const struct {
        const char* name;
        QString message;
        QString subject;
        QList<QByteArray> lines; // lines the message holds, beside To and the MIME lines
        bool eightBit;
    } cases[] = {
        {"plain",
         QStringLiteral("CALL HOME 42"),
         QStringLiteral("Pager"),
         {"From: desk@example.com", "Subject: Pager", "CALL HOME 42"},
         false},
        {"beyond ASCII",
         QStringLiteral("Café at 5, Jürgen"),
         QStringLiteral("Grüße"),
         {"From: desk@example.com",
          "Subject: =?UTF-8?B?R3LDvMOfZQ==?=", QStringLiteral("Café at 5, Jürgen").toUtf8()},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailWorld mail;
        SKIP_WITHOUT_MAIL_SERVER(mail);
        mail.world.settings.Delivery.mailFrom = QStringLiteral("desk@example.com");
        mail.world.settings.Delivery.mailSubject = c.subject;

        const PageAttempt attempt = mail.world.mail.SendPage(c.message);

        EXPECT_EQ(attempt.outcome, Outcome::Sent) << attempt.detail.toStdString();
        const QList<QByteArray> messages = mail.messages();
        ASSERT_EQ(messages.size(), 1);
        const QList<QByteArray> lines = messages[0].split('\n');
        QList<QByteArray> trimmed;
        for (const QByteArray& line : lines)
            trimmed.append(line.trimmed());
        EXPECT_EQ(trimmed.value(0), "X-Envelope-To: " + PagerAddress.toUtf8());
        EXPECT_EQ(trimmed.count("X-Envelope-To: " + PagerAddress.toUtf8()), 1);
        const QList<QByteArray> always{"To: " + PagerAddress.toUtf8(), "MIME-Version: 1.0",
                                       "Content-Type: text/plain; charset=UTF-8"};
        for (const QByteArray& line : c.lines + always)
            EXPECT_TRUE(trimmed.contains(line)) << line.toStdString();
        EXPECT_EQ(trimmed.contains("Content-Transfer-Encoding: 8bit"), c.eightBit);
        // The body, after the blank line, is the message alone.
        const qsizetype blank = trimmed.indexOf(QByteArray());
        EXPECT_EQ(trimmed.mid(blank + 1).join('\n').trimmed(), c.message.toUtf8());
        const PageAttempt record = mail.world.onlyRecord(DeliveryChannel::Mail);
        EXPECT_EQ(record.outcome, Outcome::Sent);
        EXPECT_EQ(record.device, PagerAddress);
        EXPECT_EQ(mail.world.boxes.count(), 0);
    }
}

// What the mail program says when it fails is the page's reason: a
// recipient the server refuses is final, a server that cannot be reached
// may pass, a program that hangs is killed at the time-out, one that
// crashes or cannot be started is named.
TEST(MailThroughSendmail, AFailureIsToldWithTheMailProgramsReason) {
    const struct {
        const char* name;
        QString address;
        // The sendmail program; %1 a port nothing listens on. Empty: msmtp to the server.
        QString script;
        Outcome outcome;
        QString detail; // %1: the program
        bool temporary;
    } cases[] = {
        {"a recipient the server refuses", RefusedAddress, QString(), Outcome::Rejected,
         QStringLiteral("the mail program %1 ended with status 65: msmtp: recipient address "
                        "5550000@gateway.example not accepted by the server; msmtp: server "
                        "message: 550 5.1.1 <5550000@gateway.example>: no such pager here; "
                        "msmtp: could not send mail"),
         false},
        {"a server that cannot be reached", PagerAddress,
         QStringLiteral("exec /usr/bin/msmtp -C /dev/null --host=127.0.0.1 --port=%1 "
                        "--from=tq-test@example.com \"$@\""),
         Outcome::NoConnection,
         QStringLiteral("the mail program %1 ended with status 75: msmtp: cannot connect to "
                        "127.0.0.1, port %2: Connection refused; msmtp: could not send mail"),
         true},
        {"a program that hangs", PagerAddress, QStringLiteral("echo waiting >&2; exec sleep 60"),
         Outcome::NoAnswer,
         QStringLiteral("the mail program %1 did not end within 1 second: waiting"), true},
        {"a reason cut short", PagerAddress,
         QStringLiteral("head -c 5000 /dev/zero | tr '\\0' x >&2; exit 1"), Outcome::Rejected,
         QStringLiteral("the mail program %1 ended with status 1: ") + QString(297, u'x') +
             QStringLiteral("..."),
         false},
        {"a program that crashes", PagerAddress, QStringLiteral("echo broken >&2; kill -SEGV $$"),
         Outcome::Rejected, QStringLiteral("the mail program %1 crashed: broken"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailWorld mail;
        SKIP_WITHOUT_MAIL_SERVER(mail);
        DeliverySettings& delivery = mail.world.settings.Delivery;
        const quint16 closed = NetworkChannelWorld::refusingPort();
        if (!c.script.isEmpty())
            delivery.mailSendmail = mail.program(
                QStringLiteral("script"),
                QString(c.script).replace(QStringLiteral("%1"), QString::number(closed)));
        delivery.mailAddress = c.address;
        delivery.mailTimeout = 1;

        const PageAttempt attempt = mail.world.mail.SendPage(QStringLiteral("HELLO"));

        const QString detail = QString(c.detail)
                                   .replace(QStringLiteral("%1"), delivery.mailSendmail)
                                   .replace(QStringLiteral("%2"), QString::number(closed));
        EXPECT_EQ(attempt.outcome, c.outcome);
        EXPECT_EQ(attempt.detail, detail);
        EXPECT_EQ(PageAttempt::temporary(attempt.outcome), c.temporary);
        EXPECT_TRUE(mail.messages().isEmpty());
        EXPECT_TRUE(mail.world.boxes.showedOne(
            QStringLiteral("The page was not sent (E-mail to a carrier's gateway):\r\n") + detail));
        EXPECT_EQ(mail.world.onlyRecord(DeliveryChannel::Mail).detail, detail);
        EXPECT_FALSE(mail.world.mail.isSending());
    }
}

// An address, sender or subject that would add a header line, a recipient
// or an option is refused before any program runs (the settings file can be
// edited by hand past the setting's check); so is a program not there.
TEST(MailThroughSendmail, WhatWouldInjectAHeaderOrAnOptionIsRefusedBeforeAnythingRuns) {
    const struct {
        const char* name;
        QString DeliverySettings::*field;
        QString value;
        QString detail;
    } cases[] = {
        {"a line end in the address", &DeliverySettings::mailAddress,
         QStringLiteral("5551234@gateway.example\nBcc: everyone@example.com"),
         QStringLiteral("the pager's mail address (mail.address) is a mail address such as "
                        "5551234@gateway.example: letters, digits and . _ + = - before the @ "
                        "(not - or . first), a domain name after it, without blanks or control "
                        "characters")},
        {"an option for an address", &DeliverySettings::mailAddress,
         QStringLiteral("-oQ/tmp/x@gateway.example"),
         QStringLiteral("the pager's mail address (mail.address) is a mail address such as "
                        "5551234@gateway.example: letters, digits and . _ + = - before the @ "
                        "(not - or . first), a domain name after it, without blanks or control "
                        "characters")},
        {"a second recipient", &DeliverySettings::mailAddress,
         QStringLiteral("5551234@gateway.example, boss@example.com"),
         QStringLiteral("the pager's mail address (mail.address) is a mail address such as "
                        "5551234@gateway.example: letters, digits and . _ + = - before the @ "
                        "(not - or . first), a domain name after it, without blanks or control "
                        "characters")},
        {"a line end in the sender", &DeliverySettings::mailFrom,
         QStringLiteral("desk@example.com\r\nBcc: everyone@example.com"),
         QStringLiteral("the sender's address (mail.from) is a mail address such as "
                        "5551234@gateway.example: letters, digits and . _ + = - before the @ "
                        "(not - or . first), a domain name after it, without blanks or control "
                        "characters")},
        {"a line end in the subject", &DeliverySettings::mailSubject,
         QStringLiteral("Page\nBcc: everyone@example.com"),
         QStringLiteral("the subject is at most 100 characters, without control characters "
                        "(mail.subject)")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MailWorld mail;
        SKIP_WITHOUT_MAIL_SERVER(mail);
        DeliverySettings& delivery = mail.world.settings.Delivery;
        delivery.*c.field = c.value;

        const PageAttempt attempt = mail.world.mail.SendPage(QStringLiteral("HELLO"));

        EXPECT_EQ(attempt.outcome, Outcome::BadSetting);
        EXPECT_EQ(attempt.detail, c.detail);
        EXPECT_FALSE(mail.ran(delivery.mailSendmail));
        EXPECT_TRUE(mail.messages().isEmpty());
        // Nor does the dial plan show it as if it could be written.
        EXPECT_EQ(ChannelSenders::plan(DeliveryChannel::Mail, delivery, QStringLiteral("HELLO"),
                                       QDateTime())
                      .refusal,
                  c.detail);
    }

    MailWorld mail;
    SKIP_WITHOUT_MAIL_SERVER(mail);
    const QString absent = QStringLiteral("/nonexistent/sendmail");
    mail.world.settings.Delivery.mailSendmail = absent;
    const PageAttempt attempt = mail.world.mail.SendPage(QStringLiteral("HELLO"));
    EXPECT_EQ(attempt.outcome, Outcome::BadSetting);
    EXPECT_TRUE(attempt.detail.startsWith(
        QStringLiteral("the mail program /nonexistent/sendmail could not be started: ")))
        << attempt.detail.toStdString();
}
