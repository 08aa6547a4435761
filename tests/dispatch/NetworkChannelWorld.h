#pragma once

#include "dispatch/MailDialogue.h"
#include "dispatch/PageLog.h"
#include "dispatch/SnppDialogue.h"
#include "dispatch/WctpDialogue.h"
#include "platform/SystemClock.h"
#include "platform/desktop/QtMousePointer.h"
#include "settings/SettingsState.h"
#include "tests/dispatch/PageAttemptPrinter.h"
#include "tests/support/ScriptedMessageBoxes.h"
#include "tests/support/TestCertificates.h"

#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// The channels to the carrier's servers and its mail gateway as the paging
// runtime has them, on the real clock, recording into a page log in a
// temporary folder, with boxes shown (so what they say can be checked) and
// the settings of a sender with a security code; the WCTP server trusted
// through the test's CA file.
struct NetworkChannelWorld {
    static inline const QString SecurityCode = QStringLiteral("S3cr3t-Code");

    NetworkChannelWorld()
        : log(folder.path(), settings, boxes, [this](const QString& text) { errorLines << text; }),
          wctp(settings, clock, boxes, pointer), snpp(settings, clock, boxes, pointer),
          mail(settings, clock, boxes, pointer) {
        settings.NoMessages = QStringLiteral("0");
        DeliverySettings& delivery = settings.Delivery;
        delivery.wctpSender = QStringLiteral("tq-scheduler");
        delivery.wctpRecipient = QStringLiteral("5551234");
        delivery.wctpSecurityCode = SecurityCode;
        delivery.wctpCaFile = TestCertificates::shared().caFile();
        delivery.wctpTimeout = 10;
        delivery.snppHost = QStringLiteral("127.0.0.1");
        delivery.snppPagerId = QStringLiteral("5551234");
        wctp.setRecorder(&log);
        snpp.setRecorder(&log);
        mail.setRecorder(&log);
        EXPECT_EQ(TestCertificates::shared().problem(), QString());
    }

    // The one record the page left, checked for what every record of a
    // channel over the internet holds.
    PageAttempt onlyRecord(DeliveryChannel channel) const {
        const QList<PageAttempt> records = log.records();
        EXPECT_EQ(records.size(), 1);
        if (records.isEmpty())
            return {};
        EXPECT_EQ(records[0].channel, channel);
        EXPECT_EQ(records[0].comPort, QString());
        return records[0];
    }

    // The security code reached no record, box or line of the program.
    ::testing::AssertionResult securityCodeKept() const {
        QFile file(log.filePath());
        if (file.open(QIODevice::ReadOnly) && file.readAll().contains(SecurityCode.toUtf8()))
            return ::testing::AssertionFailure() << "the page log holds the security code";
        for (const ScriptedMessageBoxes::Shown& box : boxes.shown())
            if (box.text.contains(SecurityCode))
                return ::testing::AssertionFailure()
                       << "a box shows it: " << box.text.toStdString();
        for (const QString& line : errorLines)
            if (line.contains(SecurityCode))
                return ::testing::AssertionFailure() << "a line tells it: " << line.toStdString();
        return ::testing::AssertionSuccess();
    }

    // A port of this machine where nothing listens.
    static quint16 refusingPort() {
        QTcpServer probe;
        EXPECT_TRUE(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        return port;
    }

    QTemporaryDir folder;
    SettingsState settings;
    ScriptedMessageBoxes boxes;
    QtMousePointer pointer;
    SystemClock clock;
    QStringList errorLines;
    PageLog log;
    WctpDialogue wctp;
    SnppDialogue snpp;
    MailDialogue mail;
};
