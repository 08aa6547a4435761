#include "platform/serial/TermiosSerialControl.h"
#include "platform/serial/UucpLock.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/SimulatedModemPort.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int kWaitMs = 5000;

constexpr int kModemPort = 3; // the port number the tests put the simulator behind

// One control whose port 3 is the simulator's pseudo-terminal, with a
// private lock folder; every event it raises is recorded.
class SerialControlTest : public ::testing::Test {
protected:
    void startModem(ModemSimulator::Script script = {}) {
        m_port = std::make_unique<SimulatedModemPort>(std::move(script), kModemPort);
        m_modem = &m_port->modem;
        m_control = &m_port->control;
        m_control->setOnComm([this] { m_events.append(m_control->commEvent()); });
        m_control->setCommPort(kModemPort);
        m_control->setSettings(QStringLiteral("9600,N,8,1"));
    }

    QString lockFile() const {
        return m_port->lockFolder() + QLatin1Char('/') +
               UucpLock::lockFileName(QFileInfo(m_modem->devicePath()).canonicalFilePath());
    }

    // Runs the event loop until the control holds count bytes.
    bool waitForInput(int count) {
        return QTest::qWaitFor([&] { return m_control->inBufferCount() >= count; }, kWaitMs);
    }

    QTemporaryDir m_lockDir; // locks of the controls a test makes without a modem
    std::unique_ptr<SimulatedModemPort> m_port;
    ModemSimulator* m_modem = nullptr;
    TermiosSerialControl* m_control = nullptr;
    QList<int> m_events;
};

TEST_F(SerialControlTest, OpensAndClosesThePortHoldingTheLockMeanwhile) {
    startModem();
    m_control->setPortOpen(true);
    EXPECT_TRUE(m_control->portOpen());
    EXPECT_EQ(m_control->devicePath(), m_modem->devicePath());
    ASSERT_TRUE(QFile::exists(lockFile()));
    QFile lock(lockFile());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll(), QByteArray::number(::getpid()).rightJustified(10, ' ') + '\n');

    m_control->setPortOpen(false);
    EXPECT_FALSE(m_control->portOpen());
    EXPECT_FALSE(QFile::exists(lockFile()));

    // The device must be usable again after a close, by this or any control.
    m_control->setPortOpen(true);
    m_control->setOutput(QStringLiteral("AT\r"));
    ASSERT_TRUE(m_modem->waitForLines(1, kWaitMs));
    m_control->setPortOpen(false);
    TermiosSerialControl other([this](int) { return m_modem->devicePath(); }, m_port->lockFolder());
    other.setPortOpen(true);
    EXPECT_TRUE(other.portOpen());
}

TEST_F(SerialControlTest, OutputReachesTheModemByteForByte) {
    startModem(scripted(&ModemSimulator::Script::silent, true));
    m_control->setPortOpen(true);
    // Every single-byte character, line ends included, must pass unchanged.
    QString all;
    for (int c = 0; c < 256; ++c)
        all.append(QChar(c));
    m_control->setOutput(all);
    m_control->setOutput(QStringLiteral("ATDT123;\r"));
    const QByteArray expected = all.toLatin1() + "ATDT123;\r";
    ASSERT_TRUE(m_modem->waitForBytes(expected.size(), kWaitMs));
    EXPECT_EQ(m_modem->receivedBytes(), expected);
}

// A pseudo-terminal carries whole bytes only: seven data bits with parity
// go as eight, the eighth the parity bit, as a UART would send them; what
// comes in is checked and stripped, a wrong parity bit reported as an error
// event after the characters it came with.
TEST_F(SerialControlTest, SevenDataBitsWithParityKeepTheParityBitWhereTheDeviceCannot) {
    const struct {
        const char* settings;
        QByteArray onTheLine; // "AT\r" as sent
    } cases[] = {
        {"1200,E,7,1", "\x41\xd4\x8d"},
        {"2400,O,7,1", "\xc1\x54\x0d"},
        {"300,N,8,1", "AT\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        startModem(scripted(&ModemSimulator::Script::silent, true));
        m_control->setSettings(QString::fromLatin1(c.settings));
        m_control->setPortOpen(true);
        m_control->setOutput(QStringLiteral("AT\r"));
        ASSERT_TRUE(m_modem->waitForBytes(3, kWaitMs));
        EXPECT_EQ(m_modem->receivedBytes(), c.onTheLine);
    }

    startModem(scripted(&ModemSimulator::Script::silent, true));
    m_control->setSettings(QStringLiteral("1200,E,7,1"));
    m_control->setPortOpen(true);
    m_modem->send("\xcf\x4b\x8d"); // "OK\r" with even parity
    ASSERT_TRUE(waitForInput(3));
    EXPECT_EQ(m_control->input(), QStringLiteral("OK\r"));
    EXPECT_FALSE(m_events.contains(SerialControl::comEventRxParity));
    m_modem->send("\x4f"); // "O" with its parity bit wrong
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_events.contains(SerialControl::comEventRxParity); },
                                kWaitMs));
    EXPECT_EQ(m_control->input(), QStringLiteral("O"));
}

// One device through many pages: a pseudo-terminal keeps the settings the
// last open left (eight bits without parity, whatever was asked), and every
// open takes its own settings over them, the parity bit kept by the program
// each time, also when the same settings are set twice on an open port.
TEST_F(SerialControlTest, EveryOpenTakesItsSettingsWhateverTheLineWasLeftWith) {
    const QByteArray sevenEven = "\x41\xd4\x8d"; // "AT\r" as 7E1 carries it
    const QByteArray sevenOdd = "\xc1\x54\x0d";  // as 7O1 carries it
    const struct {
        const char* settings;
        QByteArray onTheLine;
    } opens[] = {
        {"1200,E,7,1", sevenEven}, {"1200,E,7,1", sevenEven}, {"1200,E,7,1", sevenEven},
        {"9600,N,8,1", "AT\r"},    {"1200,E,7,1", sevenEven}, {"115200,N,8,1", "AT\r"},
        {"9600,N,8,1", "AT\r"},    {"9600,N,8,1", "AT\r"},    {"9600,E,7,1", sevenEven},
        {"2400,O,7,1", sevenOdd},  {"2400,O,7,1", sevenOdd},  {"1200,E,7,1", sevenEven},
    };
    startModem(scripted(&ModemSimulator::Script::silent, true));
    QByteArray expected;
    int n = 0;
    for (const auto& open : opens) {
        SCOPED_TRACE(QStringLiteral("open %1 with %2").arg(++n).arg(open.settings).toStdString());
        m_control->setSettings(QString::fromLatin1(open.settings));
        ASSERT_NO_THROW(m_control->setPortOpen(true));
        ASSERT_NO_THROW(m_control->setSettings(QString::fromLatin1(open.settings)));
        m_control->setOutput(QStringLiteral("AT\r"));
        expected += open.onTheLine;
        ASSERT_TRUE(m_modem->waitForBytes(int(expected.size()), kWaitMs));
        EXPECT_EQ(m_modem->receivedBytes(), expected);
        m_control->setPortOpen(false);
    }
    EXPECT_TRUE(m_events.isEmpty());
}

TEST_F(SerialControlTest, LargeOutputIsQueuedAndDeliveredInOrderFromTheEventLoop) {
    startModem(scripted(&ModemSimulator::Script::silent, true));
    m_control->setPortOpen(true);
    QByteArray big;
    for (int i = 0; i < 256 * 1024; ++i)
        big.append(static_cast<char>('A' + i % 26));
    m_modem->setReading(false);
    m_control->setOutput(QString::fromLatin1(big));
    // More than the terminal buffers: the rest waits in the queue.
    EXPECT_GT(m_control->outBufferCount(), 0);
    m_modem->setReading(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_modem->receivedBytes().size() >= big.size(); },
                                4 * kWaitMs));
    EXPECT_EQ(m_modem->receivedBytes(), big);
    EXPECT_EQ(m_control->outBufferCount(), 0);
}

// The modem dialogue hangs up and closes the port at once: what it queued
// last must still go out.
TEST_F(SerialControlTest, OutputStillQueuedWhenThePortClosesIsDelivered) {
    startModem(scripted(&ModemSimulator::Script::silent, true));
    m_control->setPortOpen(true);
    m_modem->setReading(false);
    const QByteArray filler(64 * 1024, 'x');
    m_control->setOutput(QString::fromLatin1(filler) + QStringLiteral("ATH\r"));
    ASSERT_GT(m_control->outBufferCount(), 0);
    // The modem takes its bytes again only after the close has begun.
    std::thread resume([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        m_modem->setReading(true);
    });
    m_control->setPortOpen(false);
    resume.join();
    ASSERT_TRUE(m_modem->waitForBytes(static_cast<int>(filler.size()) + 4, kWaitMs));
    EXPECT_TRUE(m_modem->receivedBytes().endsWith("xATH\r"));
}

TEST_F(SerialControlTest, InputTakesWhatArrivedAndInputLenLimitsEachRead) {
    startModem();
    m_control->setPortOpen(true);
    EXPECT_EQ(m_control->input(), QString());
    m_modem->send("HELLO\xE9");
    ASSERT_TRUE(waitForInput(6));
    EXPECT_EQ(m_control->inBufferCount(), 6);
    EXPECT_EQ(m_control->input(), QStringLiteral("HELLO\u00E9"));
    EXPECT_EQ(m_control->inBufferCount(), 0);
    EXPECT_EQ(m_control->input(), QString());

    m_control->setInputLen(2);
    m_modem->send("ABCDE");
    ASSERT_TRUE(waitForInput(5));
    EXPECT_EQ(m_control->input(), QStringLiteral("AB"));
    EXPECT_EQ(m_control->input(), QStringLiteral("CD"));
    EXPECT_EQ(m_control->input(), QStringLiteral("E"));
}

TEST_F(SerialControlTest, ZeroInBufferCountDiscardsReadAndUnreadInput) {
    startModem();
    m_control->setPortOpen(true);
    m_modem->send("ABC");
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return m_events.contains(SerialControl::comEvReceive); }, kWaitMs));
    // Without the event loop running, these stay with the device unread.
    m_modem->send("DEF");
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_control->inBufferCount() == 6; }, kWaitMs));

    m_control->setInBufferCount(0);
    EXPECT_EQ(m_control->inBufferCount(), 0);
    QTest::qWait(100);
    EXPECT_EQ(m_control->input(), QString());

    m_modem->send("G");
    ASSERT_TRUE(waitForInput(1));
    EXPECT_EQ(m_control->input(), QStringLiteral("G"));
    EXPECT_THROW(m_control->setInBufferCount(3), SerialError);
}

TEST_F(SerialControlTest, ReceiveEventsAreRaisedFromTheEventLoop) {
    startModem();
    m_control->setPortOpen(true);
    m_control->setOutput(QStringLiteral("AT\r"));
    ASSERT_TRUE(m_modem->waitForLines(1, kWaitMs));
    EXPECT_TRUE(m_events.isEmpty()); // nothing is raised outside the event loop
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_control->inBufferCount() >= 6; }, kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !m_events.isEmpty(); }, kWaitMs));
    for (int event : m_events)
        EXPECT_EQ(event, SerialControl::comEvReceive);
    EXPECT_EQ(m_control->input(), QStringLiteral("\r\nOK\r\n"));
}

double threadCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_THREAD, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

TEST_F(SerialControlTest, HangUpGivesOneErrorEventAndStopsWatchingTheLine) {
    startModem(scripted(&ModemSimulator::Script::hangUpAfter, 1));
    m_control->setPortOpen(true);
    m_control->setOutput(QStringLiteral("AT\r"));
    ASSERT_TRUE(m_modem->waitForHangUp(kWaitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return m_events.contains(SerialControl::comEventIOError); },
                                kWaitMs));

    // A dead line left watched wakes the loop without end: the thread would
    // burn its time and further error events would follow.
    const double cpuBefore = threadCpuSeconds();
    QEventLoop idle;
    QTimer::singleShot(500, Qt::PreciseTimer, &idle, &QEventLoop::quit);
    idle.exec();
    const double cpuUsed = threadCpuSeconds() - cpuBefore;
    EXPECT_LT(cpuUsed, 0.1);
    EXPECT_EQ(m_events.count(SerialControl::comEventIOError), 1);

    EXPECT_TRUE(m_control->portOpen()); // closing is the caller's decision
    try {
        m_control->setOutput(QStringLiteral("ATH\r"));
        ADD_FAILURE() << "output on a hung-up line was accepted";
    } catch (const SerialError& error) {
        EXPECT_EQ(error.number(), SerialControl::comReadWriteError);
        EXPECT_TRUE(error.description().startsWith(m_modem->devicePath() + QStringLiteral(": ")))
            << error.description().toStdString();
    }
    m_control->setPortOpen(false);
    EXPECT_FALSE(QFile::exists(lockFile()));
}

TEST_F(SerialControlTest, RefusedDevicesNameTheDeviceAndLeaveNoLock) {
    QTemporaryDir scratch;
    const QString regular = scratch.path() + QStringLiteral("/not-a-tty");
    QFile file(regular);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    const QString missing = scratch.path() + QStringLiteral("/ttyUSB9");

    const struct {
        QString device;
        QString description;
    } cases[] = {
        {missing, missing + QStringLiteral(": no such device")},
        {QStringLiteral("/dev/null"), QStringLiteral("/dev/null: not a terminal")},
        {regular, regular + QStringLiteral(": not a terminal")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.device.toStdString());
        TermiosSerialControl control([&](int) { return c.device; }, m_lockDir.path());
        try {
            control.setPortOpen(true);
            ADD_FAILURE() << "the port was opened";
        } catch (const SerialError& error) {
            EXPECT_EQ(error.description(), c.description);
            EXPECT_EQ(error.number(), SerialControl::comNoOpen);
        }
        EXPECT_FALSE(control.portOpen());
        EXPECT_TRUE(QDir(m_lockDir.path()).isEmpty()) << "a lock was left behind";
    }
}

TEST_F(SerialControlTest, PortWithoutADeviceIsRefused) {
    TermiosSerialControl control([](int) { return QString(); }, m_lockDir.path());
    control.setCommPort(7);
    try {
        control.setPortOpen(true);
        ADD_FAILURE() << "the port was opened";
    } catch (const SerialError& error) {
        EXPECT_EQ(error.description(), QStringLiteral("COM7: no device is assigned to this port"));
    }
}

TEST_F(SerialControlTest, LiveLockRefusesThePortNamingItsProcess) {
    startModem();
    QFile lock(lockFile());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(::getppid()).rightJustified(10, ' ') + '\n');
    lock.close();
    try {
        m_control->setPortOpen(true);
        ADD_FAILURE() << "the port was opened";
    } catch (const SerialError& error) {
        EXPECT_EQ(
            error.description(),
            QStringLiteral("%1: in use by process %2").arg(m_modem->devicePath()).arg(::getppid()));
    }
    EXPECT_FALSE(m_control->portOpen());
    EXPECT_TRUE(QFile::exists(lockFile())) << "another program's lock was removed";
}

TEST_F(SerialControlTest, SecondControlOnTheSameDeviceIsRefused) {
    startModem();
    m_control->setPortOpen(true);
    TermiosSerialControl second([this](int) { return m_modem->devicePath(); },
                                m_port->lockFolder());
    try {
        second.setPortOpen(true);
        ADD_FAILURE() << "the port was opened twice";
    } catch (const SerialError& error) {
        EXPECT_EQ(
            error.description(),
            QStringLiteral("%1: in use by process %2").arg(m_modem->devicePath()).arg(::getpid()));
    }
    // The refused control must not have taken the first one's lock away.
    EXPECT_TRUE(QFile::exists(lockFile()));
    m_control->setPortOpen(false);
    second.setPortOpen(true);
    EXPECT_TRUE(second.portOpen());
}

// Tries to open the device from another process that is not the superuser
// (the superuser may open a device held exclusively): 0 opened, 1 busy,
// 2 any other failure.
int openFromOtherProcess(const QString& device) {
    const QByteArray path = QFile::encodeName(device);
    const bool superuser = ::geteuid() == 0;
    if (superuser)
        ::chmod(path.constData(), 0666);
    const pid_t child = ::fork();
    if (child == 0) {
        if (superuser && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(3);
        const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
        ::_exit(fd >= 0 ? 0 : errno == EBUSY ? 1 : 2);
    }
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// Other programs that do not look at lock files are kept out as well, for
// as long as the port is open (and only so long).
TEST_F(SerialControlTest, OpenDeviceIsExclusiveUntilClosed) {
    startModem();
    ASSERT_EQ(openFromOtherProcess(m_modem->devicePath()), 0);
    m_control->setPortOpen(true);
    EXPECT_EQ(openFromOtherProcess(m_modem->devicePath()), 1);
    m_control->setPortOpen(false);
    EXPECT_EQ(openFromOtherProcess(m_modem->devicePath()), 0);
}

TEST_F(SerialControlTest, StaleLockIsTakenOver) {
    startModem();
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0); // the child's PID now names no process
    QFile lock(lockFile());
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    lock.write(QByteArray::number(child).rightJustified(10, ' ') + '\n');
    lock.close();

    m_control->setPortOpen(true);
    EXPECT_TRUE(m_control->portOpen());
    ASSERT_TRUE(lock.open(QIODevice::ReadOnly));
    EXPECT_EQ(lock.readAll().trimmed().toInt(), ::getpid());
}

TEST_F(SerialControlTest, PortPropertiesRefuseInvalidValues) {
    startModem();
    for (int port : {0, -1, 256}) {
        try {
            m_control->setCommPort(port);
            ADD_FAILURE() << "port " << port << " accepted";
        } catch (const SerialError& error) {
            EXPECT_EQ(error.number(), SerialControl::comPortInvalid);
        }
    }
    EXPECT_EQ(m_control->commPort(), kModemPort);
    for (const char* settings :
         {"9600,N,8", "9601,N,8,1", "9600,X,8,1", "9600,N,9,1", "9600,N,8,3", ""})
        EXPECT_THROW(m_control->setSettings(QString::fromLatin1(settings)), SerialError)
            << settings;
    EXPECT_EQ(m_control->settings(), QStringLiteral("9600,N,8,1"));
    EXPECT_NO_THROW(m_control->setSettings(QStringLiteral("19200,e,7,2")));
    EXPECT_THROW(m_control->setInputLen(-1), SerialError);
    EXPECT_THROW(m_control->setInputMode(2), SerialError);

    // Operations that need an open port, and ones that need it closed.
    EXPECT_THROW(m_control->setOutput(QStringLiteral("AT\r")), SerialError);
    EXPECT_THROW(m_control->input(), SerialError);
    m_control->setPortOpen(true);
    EXPECT_THROW(m_control->setCommPort(1), SerialError);
    EXPECT_THROW(m_control->setPortOpen(true), SerialError);
    EXPECT_TRUE(m_control->portOpen());
}

TEST(SerialPortMapping, PortNumberNamesTheMatchingDevice) {
    EXPECT_EQ(defaultDevicePath(1), QStringLiteral("/dev/ttyS0"));
    EXPECT_EQ(defaultDevicePath(4), QStringLiteral("/dev/ttyS3"));
    EXPECT_EQ(defaultDevicePath(0), QString());

    TermiosSerialControl byDefault(defaultDevicePath, QString());
    byDefault.setCommPort(2);
    EXPECT_EQ(byDefault.devicePath(), QStringLiteral("/dev/ttyS1"));

    TermiosSerialControl mapped(
        [](int port) {
            return port == 5 ? QStringLiteral("/dev/ttyACM0") : defaultDevicePath(port);
        },
        QString());
    mapped.setCommPort(5);
    EXPECT_EQ(mapped.devicePath(), QStringLiteral("/dev/ttyACM0"));
    mapped.setCommPort(6);
    EXPECT_EQ(mapped.devicePath(), QStringLiteral("/dev/ttyS5"));
}

} // namespace
