#include "tools/TapTerminal.h"

#include <QList>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ACK = 0x06;
constexpr char NAK = 0x15;
constexpr char ETB = 0x17;
constexpr char ESC = 0x1b;
constexpr char RS = 0x1e;
constexpr char US = 0x1f;
constexpr char CR = '\r';
constexpr qsizetype MaxBlock = 256; // characters from STX through the closing CR
constexpr qsizetype ChecksumLength = 3;

QString rejectionText(int code) {
    switch (code) {
    case 505:
        return QStringLiteral("message rejected");
    case 511:
        return QStringLiteral("invalid pager ID");
    case 512:
        return QStringLiteral("temporarily cannot deliver to pager ID");
    default:
        return QStringLiteral("page rejected");
    }
}

bool isEnd(char c) {
    return c == ETX || c == ETB || c == US;
}

QString endName(char c) {
    return c == ETX   ? QStringLiteral("ETX")
           : c == ETB ? QStringLiteral("ETB")
                      : QStringLiteral("US");
}

} // namespace

QByteArray TapTerminal::checksum(const QByteArray& stxThroughEnd) {
    unsigned sum = 0;
    for (const char c : stxThroughEnd)
        sum += static_cast<unsigned char>(c) & 0x7f;
    QByteArray text;
    for (int shift = 8; shift >= 0; shift -= 4)
        text += static_cast<char>(0x30 + ((sum >> shift) & 0xf));
    return text;
}

void TapTerminal::answer() {
    m_state = State::WaitingForReturn;
    m_pending.clear();
    m_transaction.clear();
    m_blocks = 0;
    m_nakSent = false;
    m_line.note(QStringLiteral("TAP terminal: call answered"));
}

bool TapTerminal::take(char character) {
    switch (m_state) {
    case State::Ended:
        return m_script.staysOnLine;
    case State::WaitingForReturn:
        if (character == CR) {
            m_line.note(QStringLiteral("TAP terminal: received \\r"));
            if (m_script.noIdPrompt)
                return true;
            m_line.reply("ID=");
            m_state = State::WaitingForLogin;
        }
        return true;
    case State::WaitingForLogin:
        if (character != CR) {
            m_pending += character;
            return true;
        }
        loginLine(std::exchange(m_pending, QByteArray()));
        return m_state != State::Ended || m_script.staysOnLine;
    case State::TakingBlocks:
        if (m_pending.isEmpty() && character == CR)
            return true; // a stray line end between blocks
        m_pending += character;
        if (m_pending.startsWith(EOT)) {
            if (character == CR)
                logoff();
        } else if (blockComplete()) {
            block();
        }
        return m_state != State::Ended || m_script.staysOnLine;
    }
    return true;
}

void TapTerminal::loginLine(const QByteArray& line) {
    if (line.isEmpty()) {
        // Another carriage return before the login: the prompt again.
        m_line.note(QStringLiteral("TAP terminal: received \\r"));
        m_line.reply("ID=");
        return;
    }
    const QByteArray login = QByteArray(1, ESC) + "PG1";
    if (!line.startsWith(login)) {
        m_line.problem(QStringLiteral("TAP login malformed: %1").arg(visibleBytes(line + CR)));
        m_line.reply(QByteArray("\r") + NAK + CR);
        return;
    }
    const qsizetype passwordLength = line.size() - login.size();
    // The password itself stays out of the transcript.
    m_line.note(QStringLiteral("TAP terminal: login \\x1bPG1 with a password of %1 characters")
                    .arg(passwordLength));
    if (passwordLength > 6)
        m_line.problem(QStringLiteral("TAP login: password longer than 6 characters"));
    if (m_script.disconnectAtLogin) {
        m_line.note(QStringLiteral("TAP terminal: login refused (ESC EOT)"));
        m_line.reply(QByteArray("\r") + ESC + EOT + CR);
        hangUp();
        return;
    }
    m_line.reply(QByteArray("110 1.8\r") + ACK + CR + ESC + "[p" + CR);
    m_state = State::TakingBlocks;
}

bool TapTerminal::blockComplete() const {
    for (qsizetype i = 1; i < m_pending.size(); ++i)
        if (isEnd(m_pending.at(i)))
            return m_pending.size() >= i + 1 + ChecksumLength + 1;
    return m_pending.size() > MaxBlock + 16; // no end in sight: judged as it stands
}

void TapTerminal::block() {
    const QByteArray received = std::exchange(m_pending, QByteArray());
    const int number = ++m_blocks;
    qsizetype end = -1;
    for (qsizetype i = 1; i < received.size() && end < 0; ++i)
        if (isEnd(received.at(i)))
            end = i;

    QStringList problems;
    if (!received.startsWith(STX))
        problems << QStringLiteral("does not start with STX");
    if (end < 0) {
        problems << QStringLiteral("has no ETX, ETB or US");
        end = received.size() - 1;
    }
    if (received.size() > MaxBlock)
        problems << QStringLiteral("is %1 characters long (at most %2)")
                        .arg(received.size())
                        .arg(MaxBlock);
    if (!received.endsWith(CR))
        problems << QStringLiteral("does not end with CR");
    const QByteArray fields = received.mid(1, end - 1);
    for (const char c : fields)
        if (c != CR && (c < 0x20 || c > 0x7e)) {
            problems << QStringLiteral("holds the control character %1").arg(visibleBytes({&c, 1}));
            break;
        }
    const char endCharacter = received.at(end);
    if (endCharacter == ETB && !fields.endsWith(CR))
        problems << QStringLiteral("ends with ETB inside a field (US continues a field)");
    if (endCharacter == US && fields.endsWith(CR))
        problems << QStringLiteral("ends with US after a whole field (ETB ends a block there)");
    const QByteArray expected = checksum(received.left(end + 1));
    const QByteArray given = received.mid(end + 1, ChecksumLength);
    const bool checksumRight = given == expected;
    if (!checksumRight)
        problems << QStringLiteral("has the checksum %1, not %2")
                        .arg(visibleBytes(given), visibleBytes(expected));
    for (const QString& problem : problems)
        m_line.problem(QStringLiteral("TAP block %1 %2").arg(number).arg(problem));
    m_line.note(QStringLiteral("TAP terminal: block %1 %2 (%3 characters, %4, checksum %5: %6)")
                    .arg(number)
                    .arg(visibleBytes(received))
                    .arg(received.size())
                    .arg(endName(endCharacter), visibleBytes(given),
                         problems.isEmpty() ? QStringLiteral("layout and checksum right")
                                            : problems.join(QStringLiteral("; "))));

    const bool nakNow = m_script.nakFirstBlock && !m_nakSent;
    if (!checksumRight || m_script.wrongChecksum || nakNow) {
        m_nakSent = true;
        m_line.note(QStringLiteral("TAP terminal: block %1 answered NAK").arg(number));
        m_line.reply(QByteArray("\r") + NAK + CR);
        return;
    }
    m_transaction += fields;
    if (endCharacter != ETX) {
        m_line.reply(QByteArray("\r") + ACK + CR);
        return;
    }
    const QList<QByteArray> parts = std::exchange(m_transaction, QByteArray()).split(CR);
    // A paging transaction: the pager ID and the message, each ended by CR.
    if (parts.size() != 3 || !parts.at(2).isEmpty())
        m_line.problem(QStringLiteral("TAP transaction does not hold two fields each ended by CR"));
    const QString pagerId = QString::fromLatin1(parts.value(0));
    const QString message = QString::fromLatin1(parts.value(1));
    if (m_script.rejectCode != 0) {
        const QString text = rejectionText(m_script.rejectCode);
        m_line.note(QStringLiteral("TAP terminal: page for %1 rejected (RS %2 %3)")
                        .arg(pagerId)
                        .arg(m_script.rejectCode)
                        .arg(text));
        m_line.reply(QByteArray::number(m_script.rejectCode) + ' ' + text.toLatin1() + CR + RS +
                     CR);
        return;
    }
    m_line.deliver(pagerId + QStringLiteral(": ") + message);
    m_line.note(QStringLiteral("TAP terminal: page for %1 accepted: %2").arg(pagerId, message));
    m_line.reply(QByteArray("211 page accepted\r") + ACK + CR);
}

void TapTerminal::logoff() {
    m_pending.clear();
    m_line.note(QStringLiteral("TAP terminal: logoff \\x04\\r"));
    m_line.reply(QByteArray() + ESC + EOT + CR);
    hangUp();
}

void TapTerminal::hangUp() {
    m_state = State::Ended;
    m_line.note(m_script.staysOnLine ? QStringLiteral("TAP terminal: done, stays on the line")
                                     : QStringLiteral("TAP terminal: hangs up"));
}
