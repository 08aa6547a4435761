#include "platform/serial/TermiosSerialControl.h"

#include "platform/SystemErrorText.h"

#include <QFile>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

constexpr int kMaxPort = 255;

struct LineSettings {
    speed_t speed = B9600;
    tcflag_t parity = 0; // PARENB / PARODD / CMSPAR bits
    LineParity::Kind parityKind = LineParity::Kind::None;
    tcflag_t dataBits = CS8;
    int dataBitCount = 8;
    bool twoStopBits = false;
};

// Reads a settings text "baud,parity,data bits,stop bits"; false when any
// part is not one the device takes.
bool parseSettings(const QString& text, LineSettings* out) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return false;
    bool ok = false;
    const int baud = parts[0].trimmed().toInt(&ok);
    if (!ok)
        return false;
    static const struct {
        int baud;
        speed_t speed;
    } speeds[] = {{110, B110},     {300, B300},     {600, B600},       {1200, B1200},
                  {2400, B2400},   {4800, B4800},   {9600, B9600},     {19200, B19200},
                  {38400, B38400}, {57600, B57600}, {115200, B115200}, {230400, B230400}};
    bool known = false;
    for (const auto& entry : speeds) {
        if (entry.baud == baud) {
            out->speed = entry.speed;
            known = true;
        }
    }
    if (!known)
        return false;

    const QString parity = parts[1].trimmed().toUpper();
    static const struct {
        const char* letter;
        tcflag_t flags;
        LineParity::Kind kind;
    } parities[] = {{"N", 0, LineParity::Kind::None},
                    {"E", PARENB, LineParity::Kind::Even},
                    {"O", PARENB | PARODD, LineParity::Kind::Odd},
                    {"M", PARENB | CMSPAR | PARODD, LineParity::Kind::Mark},
                    {"S", PARENB | CMSPAR, LineParity::Kind::Space}};
    bool knownParity = false;
    for (const auto& entry : parities) {
        if (parity == QLatin1String(entry.letter)) {
            out->parity = entry.flags;
            out->parityKind = entry.kind;
            knownParity = true;
        }
    }
    if (!knownParity)
        return false;

    const int bits = parts[2].trimmed().toInt(&ok);
    if (!ok)
        return false;
    switch (bits) {
    case 5:
        out->dataBits = CS5;
        break;
    case 6:
        out->dataBits = CS6;
        break;
    case 7:
        out->dataBits = CS7;
        break;
    case 8:
        out->dataBits = CS8;
        break;
    default:
        return false;
    }
    out->dataBitCount = bits;

    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        out->twoStopBits = false;
    else if (stop == QLatin1String("2"))
        out->twoStopBits = true;
    else
        return false;
    return true;
}

constexpr tcflag_t ParityFlags = PARENB | PARODD | CMSPAR;

// Whether the line's settings are the asked ones but for the character size
// and the parity.
bool sameButCharacterFrame(const termios& line, const termios& asked) {
    constexpr tcflag_t frame = CSIZE | ParityFlags;
    return line.c_iflag == asked.c_iflag && line.c_oflag == asked.c_oflag &&
           line.c_lflag == asked.c_lflag && (line.c_cflag & ~frame) == (asked.c_cflag & ~frame) &&
           ::cfgetispeed(&line) == ::cfgetispeed(&asked) &&
           ::cfgetospeed(&line) == ::cfgetospeed(&asked) && line.c_cc[VMIN] == asked.c_cc[VMIN] &&
           line.c_cc[VTIME] == asked.c_cc[VTIME];
}

QString describeOpenFailure(const QString& device, int error) {
    switch (error) {
    case ENOENT:
    case ENODEV:
    case ENXIO:
        return QStringLiteral("%1: no such device").arg(device);
    case EBUSY:
        return QStringLiteral("%1: in use by another program").arg(device);
    default:
        return QStringLiteral("%1: %2").arg(device, systemErrorText(error));
    }
}

} // namespace

TermiosSerialControl::TermiosSerialControl(DeviceResolver resolver, QString lockFolder)
    : m_resolver(std::move(resolver)), m_lock(std::move(lockFolder)) {
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
    QObject::connect(&m_readNotifier, &QSocketNotifier::activated, &m_readNotifier,
                     [this] { onReadable(); });
    QObject::connect(&m_writeNotifier, &QSocketNotifier::activated, &m_writeNotifier,
                     [this] { onWritable(); });
}

TermiosSerialControl::~TermiosSerialControl() {
    if (m_fd >= 0)
        closePort();
}

void TermiosSerialControl::setCommPort(int port) {
    if (m_fd >= 0)
        throw SerialError(comPortOpen,
                          QStringLiteral("Operation not valid while the port is open"));
    if (port < 1 || port > kMaxPort)
        throw SerialError(comPortInvalid, QStringLiteral("Invalid port number %1").arg(port));
    m_port = port;
}

void TermiosSerialControl::setSettings(const QString& settings) {
    LineSettings parsed;
    if (!parseSettings(settings, &parsed))
        throw SerialError(comInvalidPropertyValue,
                          QStringLiteral("Invalid line settings \"%1\"").arg(settings));
    const QString previous = m_settings;
    m_settings = settings;
    if (m_fd >= 0) {
        try {
            m_parity = applySettings(m_fd, m_device);
        } catch (const SerialError&) {
            m_settings = previous;
            throw;
        }
    }
}

void TermiosSerialControl::setInputMode(int mode) {
    if (mode != 0 && mode != 1)
        throw SerialError(comInvalidPropertyValue,
                          QStringLiteral("Invalid input mode %1").arg(mode));
    m_inputMode = mode;
}

void TermiosSerialControl::setInputLen(int length) {
    if (length < 0)
        throw SerialError(comInvalidPropertyValue,
                          QStringLiteral("Invalid input length %1").arg(length));
    m_inputLen = length;
}

void TermiosSerialControl::setPortOpen(bool open) {
    if (open) {
        if (m_fd >= 0)
            throw SerialError(comPortAlreadyOpen,
                              QStringLiteral("%1: port already open").arg(m_device));
        openPort();
    } else if (m_fd >= 0) {
        closePort();
    }
}

bool TermiosSerialControl::removeStaleLock(int port) const {
    return UucpLock::removeStale(m_lock.folder(), m_resolver(port));
}

QString TermiosSerialControl::devicePath() const {
    if (m_fd >= 0)
        return m_device;
    return m_resolver ? m_resolver(m_port) : defaultDevicePath(m_port);
}

void TermiosSerialControl::openPort() {
    const QString device = devicePath();
    if (device.isEmpty())
        throw SerialError(comNoOpen,
                          QStringLiteral("COM%1: no device is assigned to this port").arg(m_port));

    m_lock.acquire(device);
    const QByteArray native = QFile::encodeName(device);
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        m_lock.release();
        throw SerialError(error == EBUSY ? comPortInUse : comNoOpen,
                          describeOpenFailure(device, error));
    }
    if (!::isatty(fd)) {
        ::close(fd);
        m_lock.release();
        throw SerialError(comNoOpen, QStringLiteral("%1: not a terminal").arg(device));
    }
    LineParity parity;
    try {
        parity = applySettings(fd, device);
    } catch (const SerialError&) {
        ::close(fd);
        m_lock.release();
        throw;
    }
    // Keep other programs from opening the device while it is ours.
    ::ioctl(fd, TIOCEXCL);
    // Raise DTR and RTS for the modem; a pseudo-terminal has no modem lines
    // and refuses, which is harmless.
    int lines = TIOCM_DTR | TIOCM_RTS;
    ::ioctl(fd, TIOCMBIS, &lines);
    // Start from an empty line: nothing left over from an earlier user.
    ::tcflush(fd, TCIOFLUSH);

    m_fd = fd;
    m_device = device;
    m_parity = parity;
    m_parityErrors = 0;
    ++m_openCount;
    m_inBuffer.clear();
    m_outQueue.clear();
    m_lineDown = false;
    m_lineError.clear();
    m_readNotifier.setSocket(fd);
    m_writeNotifier.setSocket(fd);
    m_readNotifier.setEnabled(true);
}

LineParity TermiosSerialControl::applySettings(int fd, const QString& device) const {
    LineSettings line;
    parseSettings(m_settings, &line);
    termios tio{};
    if (::tcgetattr(fd, &tio) != 0) {
        const int error = errno;
        if (error == ENOTTY || error == EINVAL)
            throw SerialError(comNoOpen, QStringLiteral("%1: not a terminal").arg(device));
        throw SerialError(comNoOpen, QStringLiteral("%1: %2").arg(device, systemErrorText(error)));
    }
    ::cfmakeraw(&tio);
    tio.c_cflag &= ~(CSIZE | ParityFlags | CSTOPB | CRTSCTS);
    tio.c_cflag |= line.dataBits | line.parity | CLOCAL | CREAD | HUPCL;
    if (line.twoStopBits)
        tio.c_cflag |= CSTOPB;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    if (line.parity != 0)
        tio.c_iflag |= INPCK;
    // Non-blocking reads return what is there; a read of nothing means the
    // line went down.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::cfsetispeed(&tio, line.speed);
    ::cfsetospeed(&tio, line.speed);
    const bool set = ::tcsetattr(fd, TCSANOW, &tio) == 0;
    const int setError = errno;
    termios applied{};
    const bool readBack = ::tcgetattr(fd, &applied) == 0;
    // A device that keeps whole bytes whatever it is told (a pseudo-terminal)
    // takes everything but the character size and the parity. The C library
    // reports that as a failure (EINVAL) when nothing else changed either, as
    // on every open after the first with the same settings: the line is as
    // asked all the same, so only a line that differs in more is refused.
    if (!set && !(setError == EINVAL && readBack && sameButCharacterFrame(applied, tio)))
        throw SerialError(comNoOpen,
                          QStringLiteral("%1: %2").arg(device, systemErrorText(setError)));
    // Such a device gets the parity bit from the program: characters shorter
    // than a byte leave a bit free for it.
    const bool refused = readBack && ((applied.c_cflag & CSIZE) != line.dataBits ||
                                      (applied.c_cflag & ParityFlags) != line.parity);
    if (line.parity != 0 && line.dataBitCount < 8 && refused)
        return LineParity(line.parityKind, line.dataBitCount);
    return LineParity();
}

void TermiosSerialControl::closePort() {
    if (!m_lineDown)
        flushBeforeClose();
    stopNotifiers();
    ::ioctl(m_fd, TIOCNXCL);
    ::close(m_fd);
    m_fd = -1;
    m_inBuffer.clear();
    m_outQueue.clear();
    m_lineDown = false;
    m_lineError.clear();
    m_lock.release();
    m_device.clear();
}

void TermiosSerialControl::flushBeforeClose() {
    // Give queued output the time the line needs to carry it (about one
    // millisecond a byte at 9600 baud) plus a second, then drop the rest.
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(1000 + 2 * m_outQueue.size());
    while (!m_outQueue.isEmpty()) {
        int failure = 0;
        if (!writeQueued(&failure))
            return;
        if (m_outQueue.isEmpty())
            return;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return;
        pollfd pfd{m_fd, POLLOUT, 0};
        if (::poll(&pfd, 1, static_cast<int>(left)) < 0 && errno != EINTR)
            return;
    }
}

void TermiosSerialControl::stopNotifiers() {
    m_readNotifier.setEnabled(false);
    m_writeNotifier.setEnabled(false);
}

void TermiosSerialControl::requireOpen() const {
    if (m_fd < 0)
        throw SerialError(comPortNotOpen,
                          QStringLiteral("Operation valid only when the port is open"));
}

void TermiosSerialControl::setOutput(const QString& text) {
    requireOpen();
    if (m_lineDown)
        throw SerialError(comReadWriteError, QStringLiteral("%1: %2").arg(m_device, m_lineError));
    m_outQueue.append(m_parity.encode(text.toLatin1()));
    int failure = 0;
    if (!writeQueued(&failure)) {
        lineFailed(failure);
        throw SerialError(comReadWriteError, QStringLiteral("%1: %2").arg(m_device, m_lineError));
    }
    m_writeNotifier.setEnabled(!m_outQueue.isEmpty());
}

bool TermiosSerialControl::writeQueued(int* failure) {
    while (!m_outQueue.isEmpty()) {
        const ssize_t n =
            ::write(m_fd, m_outQueue.constData(), static_cast<size_t>(m_outQueue.size()));
        if (n > 0) {
            m_outQueue.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        *failure = n < 0 ? errno : EIO;
        return false;
    }
    return true;
}

void TermiosSerialControl::onWritable() {
    if (m_fd < 0 || m_lineDown)
        return;
    int failure = 0;
    if (!writeQueued(&failure)) {
        lineFailed(failure);
        raiseEvent(comEventIOError);
        return;
    }
    m_writeNotifier.setEnabled(!m_outQueue.isEmpty());
}

// Moves everything the device holds into the receive buffer. Returns -1
// when the line is fine, 0 when it was hung up, else the failing errno.
int TermiosSerialControl::readAvailable() {
    char chunk[4096];
    for (;;) {
        const ssize_t n = ::read(m_fd, chunk, sizeof chunk);
        if (n > 0) {
            m_inBuffer.append(m_parity.decode(QByteArray(chunk, n), &m_parityErrors));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return -1;
        return n == 0 ? 0 : errno;
    }
}

void TermiosSerialControl::pullReceived() {
    if (m_fd < 0 || m_lineDown)
        return;
    // A hang-up or failure is left to the notifier, which reports it from
    // the event loop.
    readAvailable();
}

void TermiosSerialControl::onReadable() {
    if (m_fd < 0 || m_lineDown)
        return;
    const qsizetype before = m_inBuffer.size();
    const int failure = readAvailable(); // -1: no failure, 0: hang-up, else errno
    // A dead line would wake the notifier without end: stop it before
    // anything else runs.
    if (failure >= 0)
        lineFailed(failure);
    const quint64 openCount = m_openCount;
    if (m_inBuffer.size() > before)
        raiseEvent(comEvReceive);
    // Characters whose parity bit was wrong came in (they are kept, stripped).
    if (m_parityErrors > 0 && m_fd >= 0 && m_openCount == openCount) {
        m_parityErrors = 0;
        raiseEvent(comEventRxParity);
    }
    if (failure >= 0 && m_fd >= 0 && m_openCount == openCount)
        raiseEvent(comEventIOError);
}

void TermiosSerialControl::lineFailed(int error) {
    stopNotifiers();
    m_lineDown = true;
    m_hungUp = error == 0;
    m_lineError = error == 0 ? QStringLiteral("the line was hung up") : systemErrorText(error);
}

void TermiosSerialControl::raiseEvent(int event) {
    m_commEvent = event;
    raiseOnComm();
}

QString TermiosSerialControl::input() {
    requireOpen();
    pullReceived();
    qsizetype count = m_inBuffer.size();
    if (m_inputLen > 0 && m_inputLen < count)
        count = m_inputLen;
    const QString text = QString::fromLatin1(m_inBuffer.constData(), count);
    m_inBuffer.remove(0, count);
    return text;
}

void TermiosSerialControl::setInBufferCount(int count) {
    requireOpen();
    if (count != 0)
        throw SerialError(comInvalidPropertyValue,
                          QStringLiteral("Invalid receive buffer count %1").arg(count));
    m_inBuffer.clear();
    // Also what the device received that was not read yet.
    ::tcflush(m_fd, TCIFLUSH);
}

int TermiosSerialControl::inBufferCount() const {
    requireOpen();
    int pending = 0;
    if (!m_lineDown && ::ioctl(m_fd, FIONREAD, &pending) != 0)
        pending = 0;
    return static_cast<int>(m_inBuffer.size()) + pending;
}
