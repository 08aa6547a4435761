#include "ModemSimulator.h"

#include <QFile>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <termios.h>
#include <unistd.h>

namespace {

// A dial command is an AT command line holding a D command, after any other
// commands: "ATDT123;", "ATM2X4DT123;", "atdp5".
bool isDialCommand(const QByteArray& line) {
    const QByteArray upper = line.toUpper();
    return upper.startsWith("AT") &&
           (upper.startsWith("ATD") || upper.contains("DT") || upper.contains("DP"));
}

void writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n =
            ::write(fd, bytes.constData() + done, static_cast<size_t>(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        done += n;
    }
}

std::runtime_error systemFailure(const char* what) {
    return std::runtime_error(std::string("modem simulator: ") + what + ": " +
                              std::strerror(errno));
}

} // namespace

ModemSimulator::ModemSimulator() : ModemSimulator(Script{}) {}

ModemSimulator::ModemSimulator(Script script) : m_script(std::move(script)) {}

ModemSimulator::~ModemSimulator() {
    stop();
}

void ModemSimulator::start() {
    if (m_thread.joinable())
        return;
    if (::openpty(&m_master, &m_slave, nullptr, nullptr, nullptr) != 0)
        throw systemFailure("openpty");
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // The line keeps a terminal's default settings, as a serial device has
    // before its user sets it up.
    char name[256] = {};
    if (::ttyname_r(m_slave, name, sizeof name) != 0) {
        const auto failure = systemFailure("ttyname");
        stop();
        throw failure;
    }
    m_devicePath = QFile::decodeName(name);
    m_wake = ::eventfd(0, EFD_CLOEXEC);
    if (m_wake < 0) {
        const auto failure = systemFailure("eventfd");
        stop();
        throw failure;
    }
    if (!m_script.transcriptPath.isEmpty()) {
        const QByteArray path = QFile::encodeName(m_script.transcriptPath);
        m_transcript = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_transcript < 0) {
            const auto failure = systemFailure("transcript");
            stop();
            throw failure;
        }
    }
    if (!m_script.rawTranscriptPath.isEmpty()) {
        const QByteArray path = QFile::encodeName(m_script.rawTranscriptPath);
        m_rawTranscript = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (m_rawTranscript < 0) {
            const auto failure = systemFailure("raw transcript");
            stop();
            throw failure;
        }
    }
    m_thread = std::thread([this] { run(); });
}

void ModemSimulator::stop() {
    if (m_thread.joinable()) {
        m_stopping = true;
        wakeThread();
        m_thread.join();
    }
    m_stopping = false;
    {
        std::lock_guard writeLock(m_writeMutex);
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
        m_master = m_slave = -1;
    }
    if (m_wake >= 0)
        ::close(m_wake);
    if (m_transcript >= 0)
        ::close(m_transcript);
    if (m_rawTranscript >= 0)
        ::close(m_rawTranscript);
    m_wake = m_transcript = m_rawTranscript = -1;
}

void ModemSimulator::run() {
    for (;;) {
        int master = -1;
        {
            std::lock_guard writeLock(m_writeMutex);
            master = m_master;
        }
        if (master < 0)
            return; // hung up
        const short wanted = m_reading ? POLLIN : 0;
        pollfd fds[2] = {{master, wanted, 0}, {m_wake, POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (fds[1].revents != 0) {
            uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = ::read(m_wake, &count, sizeof count);
            if (m_stopping)
                return;
            continue;
        }
        if ((fds[0].revents & POLLIN) == 0)
            continue;
        char chunk[1024];
        const ssize_t n = ::read(master, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;
        if (m_rawTranscript >= 0)
            writeAll(m_rawTranscript, QByteArray(chunk, n));
        QList<QByteArray> complete;
        {
            std::lock_guard lock(m_mutex);
            m_received.append(chunk, n);
            for (ssize_t i = 0; i < n; ++i) {
                const char c = chunk[i];
                if (c == '\r') {
                    complete.append(m_partial);
                    m_partial.clear();
                } else if (c != '\n') {
                    m_partial.append(c);
                }
            }
        }
        m_changed.notify_all();
        for (const QByteArray& line : complete) {
            handleLine(line);
            if (hungUp())
                return;
        }
    }
}

void ModemSimulator::handleLine(const QByteArray& line) {
    if (line.isEmpty())
        return; // a bare carriage return is no command
    int number = 0;
    {
        std::lock_guard lock(m_mutex);
        m_lines.append(QString::fromLatin1(line));
        number = ++m_commands;
    }
    if (m_transcript >= 0)
        writeAll(m_transcript, line + '\n');
    m_changed.notify_all();

    if (m_script.hangUpAfter > 0 && number >= m_script.hangUpAfter) {
        hangUp();
        return;
    }
    if (m_script.silent)
        return;
    if (m_script.errorForDial && isDialCommand(line)) {
        writeToLine("\r\nERROR\r\n");
        return;
    }
    if (m_script.lowerCaseOk) {
        writeToLine("\r\nok\r\n");
        return;
    }
    if (m_script.splitOk) {
        writeToLine("\r\nO");
        std::this_thread::sleep_for(std::chrono::milliseconds(m_script.splitDelayMs));
        writeToLine("K\r\n");
        return;
    }
    writeToLine("\r\nOK\r\n");
}

void ModemSimulator::setReading(bool reading) {
    m_reading = reading;
    wakeThread();
}

void ModemSimulator::wakeThread() {
    if (m_wake < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = ::write(m_wake, &one, sizeof one);
}

void ModemSimulator::writeToLine(const QByteArray& bytes) {
    std::lock_guard writeLock(m_writeMutex);
    if (m_master >= 0)
        writeAll(m_master, bytes);
}

void ModemSimulator::send(const QByteArray& bytes) {
    writeToLine(bytes);
}

void ModemSimulator::hangUp() {
    // Recorded before the line closes: whoever sees the line drop may ask
    // at once whether the simulator hung up.
    {
        std::lock_guard lock(m_mutex);
        m_hungUp = true;
    }
    {
        std::lock_guard writeLock(m_writeMutex);
        if (m_master >= 0)
            ::close(m_master);
        if (m_slave >= 0)
            ::close(m_slave);
        m_master = m_slave = -1;
    }
    m_changed.notify_all();
}

QStringList ModemSimulator::receivedLines() const {
    std::lock_guard lock(m_mutex);
    return m_lines;
}

QByteArray ModemSimulator::receivedBytes() const {
    std::lock_guard lock(m_mutex);
    return m_received;
}

bool ModemSimulator::waitForLines(int count, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_lines.size() >= count; });
}

bool ModemSimulator::waitForBytes(int count, int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                              [&] { return m_received.size() >= count; });
}

bool ModemSimulator::hungUp() const {
    std::lock_guard lock(m_mutex);
    return m_hungUp;
}

bool ModemSimulator::waitForHangUp(int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_hungUp; });
}
