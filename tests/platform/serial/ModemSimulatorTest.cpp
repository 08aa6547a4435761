#include "tests/support/QtPrinters.h"
#include "tests/support/SimulatedModemPort.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int kWaitMs = 5000;

// The simulator as the serial layer sees it: through its pseudo-terminal.
struct ModemLine {
    explicit ModemLine(ModemSimulator::Script script) : port(std::move(script)) {
        control.setOnComm([this] { events.append(control.commEvent()); });
        control.setPortOpen(true);
    }

    // Sends one command and returns what came back within the wait.
    QString exchange(const QString& command, int expectedLength) {
        const int linesBefore = static_cast<int>(modem.receivedLines().size());
        control.setOutput(command + QLatin1Char('\r'));
        EXPECT_TRUE(modem.waitForLines(linesBefore + 1, kWaitMs)) << command.toStdString();
        if (expectedLength == 0)
            QTest::qWait(200);
        else
            EXPECT_TRUE(QTest::qWaitFor([&] { return control.inBufferCount() >= expectedLength; },
                                        kWaitMs));
        return control.input();
    }

    SimulatedModemPort port;
    ModemSimulator& modem = port.modem;
    TermiosSerialControl& control = port.control;
    QList<int> events;
};

TEST(ModemSimulator, AnswersEachCommandAsScripted) {
    const QString ok = QStringLiteral("\r\nOK\r\n");
    const QString error = QStringLiteral("\r\nERROR\r\n");
    const struct {
        const char* name;
        ModemSimulator::Script script;
        QList<QPair<QString, QString>> exchanges; // command, expected answer
    } cases[] = {
        {"default", {}, {{"AT", ok}, {"ATDT123;", ok}, {"ATH", ok}}},
        {"lower case",
         scripted(&ModemSimulator::Script::lowerCaseOk, true),
         {{"AT", QStringLiteral("\r\nok\r\n")}}},
        {"error on dial",
         scripted(&ModemSimulator::Script::errorForDial, true),
         {{"AT", ok},
          {"ATM2X4DT1234;", error},
          {"ATDT123;", error},
          {"atdp5;", error},
          {"ATH", ok}}},
        {"silent",
         scripted(&ModemSimulator::Script::silent, true),
         {{"AT", QString()}, {"ATDT1;", QString()}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ModemLine line(c.script);
        for (const auto& [command, answer] : c.exchanges)
            EXPECT_EQ(line.exchange(command, static_cast<int>(answer.size())), answer)
                << command.toStdString();
        QStringList commands;
        for (const auto& exchange : c.exchanges)
            commands.append(exchange.first);
        EXPECT_EQ(line.modem.receivedLines(), commands);
    }
}

TEST(ModemSimulator, SplitOkArrivesInTwoSeparateReads) {
    ModemSimulator::Script script;
    script.splitOk = true;
    script.splitDelayMs = 150;
    ModemLine line(script);
    QStringList reads;
    line.control.setOnComm([&] {
        if (line.control.commEvent() == SerialControl::comEvReceive)
            reads.append(line.control.input());
    });
    line.control.setOutput(QStringLiteral("AT\r"));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return reads.join(QString()) == QStringLiteral("\r\nOK\r\n"); }, kWaitMs))
        << reads.join(QLatin1Char('|')).toStdString();
    ASSERT_GE(reads.size(), 2);
    EXPECT_TRUE(reads.first().endsWith(QLatin1Char('O')));
    EXPECT_FALSE(reads.first().contains(QLatin1Char('K')));
}

TEST(ModemSimulator, HangsUpOnTheNthCommandInsteadOfAnswering) {
    ModemLine line(scripted(&ModemSimulator::Script::hangUpAfter, 2));
    EXPECT_EQ(line.exchange(QStringLiteral("AT"), 6), QStringLiteral("\r\nOK\r\n"));
    line.control.setOutput(QStringLiteral("ATDT123;\r"));
    ASSERT_TRUE(line.modem.waitForHangUp(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return line.events.contains(SerialControl::comEventIOError); }, kWaitMs));
    EXPECT_EQ(line.control.input(), QString());
    EXPECT_EQ(line.modem.receivedLines(), (QStringList{"AT", "ATDT123;"}));
}

TEST(ModemSimulator, TranscriptHoldsEveryReceivedLine) {
    QTemporaryDir folder;
    const QString transcript = folder.path() + QStringLiteral("/transcript.txt");
    ModemLine line(scripted(&ModemSimulator::Script::transcriptPath, transcript));
    // Line feeds and bare carriage returns are no commands.
    line.control.setOutput(QStringLiteral("AT\r\r\nATDT1,,#;\r\nATH\r"));
    ASSERT_TRUE(line.modem.waitForLines(3, kWaitMs));
    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("AT\nATDT1,,#;\nATH\n"));
}

// A line to one of the simulator's far sides, set up as the channel sets it.
struct FarSideLineForTest {
    FarSideLineForTest(ModemSimulator::FarSide side, const QString& settings) : port(script(side)) {
        control.setSettings(settings);
        control.setPortOpen(true);
    }
    static ModemSimulator::Script script(ModemSimulator::FarSide side) {
        ModemSimulator::Script s;
        s.farSide = side;
        return s;
    }
    // Sends and collects what comes back until it holds `until`.
    QByteArray exchange(const QByteArray& bytes, const QByteArray& until) {
        control.setOutput(QString::fromLatin1(bytes));
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                received += control.input().toLatin1();
                return received.contains(until);
            },
            kWaitMs))
            << until.toStdString();
        return std::exchange(received, QByteArray());
    }

    SimulatedModemPort port;
    TermiosSerialControl& control = port.control;
    QByteArray received;
};

TEST(ModemSimulator, TapTerminalChecksEachBlockAndTakesOnlyARightOne) {
    FarSideLineForTest line(ModemSimulator::FarSide::TapTerminal, QStringLiteral("2400,E,7,1"));
    EXPECT_TRUE(line.exchange("ATDT5551234\r", "CONNECT 2400\r\n").contains("CONNECT"));
    line.exchange("\r", "ID=");
    EXPECT_TRUE(line.exchange("\x1bPG1\r", "\x1b[p\r").contains("\x06"));

    const QByteArray body = "\x02"
                            "55\rHI\r\x03";
    // A wrong checksum, then a block cut inside a field yet ended with ETB.
    EXPECT_EQ(line.exchange(body + "000\r", "\x15\r"), QByteArray("\r\x15\r"));
    const QByteArray cut = "\x02"
                           "55\rH\x17";
    line.exchange(cut + TapTerminal::checksum(cut) + "\r", "\x06\r");
    EXPECT_EQ(line.port.modem.problems(),
              (QStringList{QStringLiteral("TAP block 1 has the checksum 000, not 11:"),
                           QStringLiteral("TAP block 2 ends with ETB inside a field (US continues "
                                          "a field)")}));
    // The right block: taken, and the page handed over.
    const QByteArray rest = "\x02"
                            "I\r\x03";
    EXPECT_TRUE(
        line.exchange(rest + TapTerminal::checksum(rest) + "\r", "\x06\r").startsWith("211 "));
    EXPECT_EQ(line.port.modem.deliveredPages(), QStringList{QStringLiteral("55: HI")});
    EXPECT_TRUE(line.exchange("\x04\r", "NO CARRIER").startsWith("\x1b\x04\r"));
}

TEST(ModemSimulator, MobileModemChecksTheNumbersTypeAndTheTextsLength) {
    FarSideLineForTest line(ModemSimulator::FarSide::MobileModem, QStringLiteral("115200,N,8,1"));
    EXPECT_EQ(line.exchange("AT+CPIN?\r", "OK\r\n"), QByteArray("\r\n+CPIN: READY\r\n\r\nOK\r\n"));
    line.exchange("AT+CMGF=1\r", "OK\r\n");
    EXPECT_EQ(line.exchange("AT+CMGS=\"+1555\",129\r", "> "), QByteArray("\r\n> "));
    EXPECT_EQ(line.exchange(QByteArray(161, 'A') + "\x1a", "OK\r\n"),
              QByteArray("\r\n+CMGS: 1\r\n\r\nOK\r\n"));
    EXPECT_EQ(line.port.modem.problems(),
              (QStringList{QStringLiteral("type of address 129 for the number +1555"),
                           QStringLiteral("text message: 161 characters (at most 160)")}));
}

// The program form: started as a child process as people and the end-to-end
// script start it.
TEST(ModemSimulatorProgram, ServesALinkedDeviceUntilStopped) {
    QTemporaryDir folder;
    const QString link = folder.path() + QStringLiteral("/modem");
    const QString transcript = folder.path() + QStringLiteral("/transcript.txt");
    QProcess program;
    program.start(QStringLiteral(TQ_MODEM_SIM_PROGRAM),
                  {QStringLiteral("--link"), link, QStringLiteral("--transcript"), transcript,
                   QStringLiteral("--split-ok")});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.canReadLine(); }, kWaitMs));
    const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();
    EXPECT_TRUE(device.startsWith(QStringLiteral("/dev/pts/"))) << device.toStdString();
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), device);

    {
        TermiosSerialControl control([&](int) { return link; }, folder.path());
        control.setPortOpen(true);
        control.setOutput(QStringLiteral("AT\r"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return control.inBufferCount() >= 6; }, kWaitMs));
        EXPECT_EQ(control.input(), QStringLiteral("\r\nOK\r\n"));
    }

    program.terminate();
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    EXPECT_FALSE(QFileInfo(link).isSymLink()) << "the link outlived the program";
    QFile file(transcript);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("AT\n"));
}

TEST(ModemSimulatorProgram, EndsByItselfAfterHangingUp) {
    QProcess program;
    program.start(QStringLiteral(TQ_MODEM_SIM_PROGRAM),
                  {QStringLiteral("--hang-up-after"), QStringLiteral("1")});
    ASSERT_TRUE(program.waitForStarted(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return program.canReadLine(); }, kWaitMs));
    const QString device = QString::fromLocal8Bit(program.readLine()).trimmed();
    TermiosSerialControl control([&](int) { return device; }, QString());
    QList<int> events;
    control.setOnComm([&] { events.append(control.commEvent()); });
    control.setPortOpen(true);
    control.setOutput(QStringLiteral("AT\r"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return events.contains(SerialControl::comEventIOError); }, kWaitMs));
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    EXPECT_EQ(program.exitCode(), 0);
}

TEST(ModemSimulatorProgram, RefusesABadOption) {
    QProcess program;
    program.start(QStringLiteral(TQ_MODEM_SIM_PROGRAM),
                  {QStringLiteral("--hang-up-after"), QStringLiteral("x")});
    ASSERT_TRUE(program.waitForFinished(kWaitMs));
    EXPECT_EQ(program.exitCode(), 2);
    EXPECT_TRUE(program.readAllStandardError().contains("bad option --hang-up-after"));
    EXPECT_TRUE(program.readAllStandardOutput().isEmpty());
}

} // namespace
