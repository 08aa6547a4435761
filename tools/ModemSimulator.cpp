#include "tools/ModemSimulator.h"

#include <QFile>

#include <bit>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>
#include <utility>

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

// The silence a modem wants before and after "+++".
constexpr std::chrono::milliseconds EscapeGuard{1000};

// A TAP line's characters: 7 data bits and an even parity bit above them, as
// the far side's modem puts them on the line whatever the pseudo-terminal is
// set to. Kept here on its own, so the simulator checks the serial layer's
// parity rather than repeat it.
QByteArray withEvenParity(const QByteArray& characters) {
    QByteArray bytes = characters;
    for (char& c : bytes) {
        const unsigned data = static_cast<unsigned char>(c) & 0x7fu;
        c = static_cast<char>(std::popcount(data) % 2 == 1 ? data | 0x80u : data);
    }
    return bytes;
}

// The characters of bytes with an even parity bit; `errors` counts those
// whose bit was wrong.
QByteArray withoutEvenParity(const QByteArray& bytes, int* errors) {
    QByteArray characters = bytes;
    for (char& c : characters) {
        if (std::popcount(static_cast<unsigned>(static_cast<unsigned char>(c))) % 2 != 0)
            ++*errors;
        c = static_cast<char>(static_cast<unsigned char>(c) & 0x7fu);
    }
    return characters;
}

std::runtime_error systemFailure(const char* what) {
    return std::runtime_error(std::string("modem simulator: ") + what + ": " +
                              std::strerror(errno));
}

} // namespace

ModemSimulator::ModemSimulator() : ModemSimulator(Script{}) {}

ModemSimulator::ModemSimulator(Script script)
    : m_script(std::move(script)), m_terminal(m_script.tap, farSideLine()),
      m_mobile(m_script.mobile, farSideLine()) {}

FarSideLine ModemSimulator::farSideLine() {
    return {[this](const QByteArray& bytes) { writeToLine(bytes); },
            [this](const QString& text) { note(text); },
            [this](const QString& page) { deliver(page); },
            [this](const QString& text) { problem(text); }};
}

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
    using namespace std::chrono;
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
        // A "+++" waits for its second of silence after it.
        int timeout = -1;
        if (m_escapeAt)
            timeout = int(std::max<milliseconds::rep>(
                0, duration_cast<milliseconds>(*m_escapeAt + EscapeGuard - steady_clock::now())
                       .count()));
        const int ready = ::poll(fds, 2, timeout);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        if (ready == 0) {
            escapeIfQuiet();
            continue;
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
        const QByteArray bytes(chunk, n);
        if (m_rawTranscript >= 0)
            writeAll(m_rawTranscript, bytes);
        QByteArray characters = bytes;
        takeCharacterFormat(bytes);
        if (servesTap() && m_sevenEven) {
            // The line carries 7 data bits with even parity.
            int errors = 0;
            characters = withoutEvenParity(bytes, &errors);
            if (errors > 0 && m_parityErrorsNoted++ < 3)
                problem(QStringLiteral("%1 of %2 characters with a wrong parity bit (7E1 expected)")
                            .arg(errors)
                            .arg(n));
        }
        {
            std::lock_guard lock(m_mutex);
            m_received.append(bytes);
            m_characters.append(characters);
        }
        m_changed.notify_all();
        take(characters);
        {
            std::lock_guard lock(m_mutex);
            m_answered += bytes.size();
        }
        m_changed.notify_all();
        if (hungUp())
            return;
    }
}

void ModemSimulator::take(const QByteArray& characters) {
    const auto now = std::chrono::steady_clock::now();
    for (const char c : characters) {
        if (hungUp())
            return;
        switch (m_taking) {
        case Taking::CallData:
            takeInCall(c);
            break;
        case Taking::MessageText:
            m_mobile.take(c);
            if (!m_mobile.takingText())
                m_taking = Taking::Commands;
            break;
        case Taking::Commands:
            if (c == '\r') {
                handleLine(std::exchange(m_partial, QByteArray()));
            } else if (c != '\n') {
                m_partial.append(c);
            }
            break;
        }
        m_lastInput = now;
    }
}

// A character during a TAP call: the terminal's, unless it ends a "+++"
// that asks the modem back to commands.
void ModemSimulator::takeInCall(char character) {
    using namespace std::chrono;
    m_escapeAt.reset(); // anything after "+++" makes it data
    if (character == '+') {
        if (m_pluses++ == 0)
            m_quietBefore = steady_clock::now() - m_lastInput >= EscapeGuard - milliseconds(100);
        if (m_pluses == 3 && m_quietBefore)
            m_escapeAt = steady_clock::now();
    } else {
        m_pluses = 0;
    }
    if (!m_terminal.take(character))
        endCall("\r\nNO CARRIER\r\n");
}

void ModemSimulator::escapeIfQuiet() {
    if (!m_escapeAt || std::chrono::steady_clock::now() < *m_escapeAt + EscapeGuard)
        return;
    m_escapeAt.reset();
    m_pluses = 0;
    m_taking = Taking::Commands;
    note(QStringLiteral("modem: +++ between quiet seconds, back to commands with the call up"));
    writeToLine("\r\nOK\r\n");
}

void ModemSimulator::endCall(const QByteArray& result) {
    m_callUp = false;
    m_escapeAt.reset();
    m_pluses = 0;
    m_taking = Taking::Commands;
    if (!result.isEmpty()) {
        note(QStringLiteral("modem: the far side hung up"));
        writeToLine(result);
    }
}

// A modem takes the character format of each command from its "AT": a "T"
// with its eighth bit set is 7 data bits with even parity, one without is 8
// bits without parity ("A" reads alike in both). A line of tones can so
// follow a TAP call through one modem, and the other way round.
void ModemSimulator::takeCharacterFormat(const QByteArray& bytes) {
    if (!servesTap() || m_taking != Taking::Commands || bytes.isEmpty())
        return;
    qsizetype t = -1; // where the "T" of a command's "AT" is in the bytes
    if (m_partial == "A")
        t = 0;
    else if (m_partial.isEmpty() && bytes.size() >= 2 && bytes.at(0) == 'A')
        t = 1;
    if (t < 0 || (static_cast<unsigned char>(bytes.at(t)) & 0x7fu) != 'T')
        return;
    m_sevenEven = (static_cast<unsigned char>(bytes.at(t)) & 0x80u) != 0;
}

int ModemSimulator::lineSpeed() const {
    termios line{};
    if (::tcgetattr(m_master, &line) != 0)
        return 0;
    static const struct {
        speed_t speed;
        int baud;
    } speeds[] = {{B300, 300},     {B1200, 1200},   {B2400, 2400},
                  {B4800, 4800},   {B9600, 9600},   {B19200, 19200},
                  {B38400, 38400}, {B57600, 57600}, {B115200, 115200}};
    for (const auto& entry : speeds)
        if (entry.speed == ::cfgetospeed(&line))
            return entry.baud;
    return 0;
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
    if (handleFarSideCommand(line))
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

// The commands the far side of a TAP call or a mobile modem answers itself.
bool ModemSimulator::handleFarSideCommand(const QByteArray& line) {
    const QByteArray upper = line.toUpper();
    if (m_script.farSide == FarSide::MobileModem ||
        m_script.farSide == FarSide::MobileModemWithTap) {
        if (m_mobile.command(line)) {
            if (m_mobile.takingText())
                m_taking = Taking::MessageText;
            return true;
        }
    }
    if (!servesTap())
        return false;
    // A dial command ending in ";" dials and stays in command mode (tones to
    // a pager); any other one calls the terminal.
    if (isDialCommand(line) && !m_script.errorForDial && !line.endsWith(';')) {
        const int baud = lineSpeed();
        note(QStringLiteral("modem: dials %1 on a line of %2 baud")
                 .arg(QString::fromLatin1(line))
                 .arg(baud));
        writeToLine("\r\nCONNECT " + QByteArray::number(baud) + "\r\n");
        m_callUp = true;
        m_taking = Taking::CallData;
        m_lastInput = std::chrono::steady_clock::now();
        m_terminal.answer();
        return true;
    }
    if (upper.contains("\\N0") && upper.contains("%C0"))
        note(QStringLiteral("modem: error correction and compression off"));
    if (upper.startsWith("ATH") && m_callUp) {
        endCall(QByteArray());
        note(QStringLiteral("modem: hangs up the call"));
    }
    if (upper == "ATO" && m_callUp) {
        m_taking = Taking::CallData;
        writeToLine("\r\nCONNECT\r\n");
        return true;
    }
    return false;
}

void ModemSimulator::note(const QString& text) {
    {
        std::lock_guard lock(m_mutex);
        m_notes.append(text);
    }
    writeTranscript(QStringLiteral("# ") + text);
    m_changed.notify_all();
}

void ModemSimulator::problem(const QString& text) {
    {
        std::lock_guard lock(m_mutex);
        m_problems.append(text);
    }
    writeTranscript(QStringLiteral("! ") + text);
    m_changed.notify_all();
}

void ModemSimulator::deliver(const QString& page) {
    std::lock_guard lock(m_mutex);
    m_delivered.append(page);
}

void ModemSimulator::writeTranscript(const QString& line) {
    if (m_transcript >= 0)
        writeAll(m_transcript, line.toUtf8() + '\n');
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
    if (m_master < 0)
        return;
    // The modem answers in the parity the TAP line is set to.
    writeAll(m_master, servesTap() && m_sevenEven ? withEvenParity(bytes) : bytes);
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

QByteArray ModemSimulator::receivedCharacters() const {
    std::lock_guard lock(m_mutex);
    return m_characters;
}

QStringList ModemSimulator::notes() const {
    std::lock_guard lock(m_mutex);
    return m_notes;
}

QStringList ModemSimulator::problems() const {
    std::lock_guard lock(m_mutex);
    return m_problems;
}

QStringList ModemSimulator::deliveredPages() const {
    std::lock_guard lock(m_mutex);
    return m_delivered;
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

bool ModemSimulator::waitUntilAnswered(int timeoutMs) const {
    using namespace std::chrono;
    const auto deadline = steady_clock::now() + milliseconds(timeoutMs);
    for (;;) {
        int unread = 0; // sent by the near side, not read here yet
        {
            std::lock_guard writeLock(m_writeMutex);
            if (m_master >= 0 && ::ioctl(m_master, FIONREAD, &unread) != 0)
                unread = 0;
        }
        std::unique_lock lock(m_mutex);
        if (unread == 0 && m_answered == m_received.size())
            return true;
        if (steady_clock::now() >= deadline)
            return false;
        m_changed.wait_for(lock, milliseconds(10));
    }
}

bool ModemSimulator::hungUp() const {
    std::lock_guard lock(m_mutex);
    return m_hungUp;
}

bool ModemSimulator::waitForHangUp(int timeoutMs) const {
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_hungUp; });
}
