#include "tools/MobileModem.h"

#include <QRegularExpression>
#include <chrono>
#include <thread>

namespace {

constexpr char CtrlZ = 0x1a;
constexpr char Esc = 0x1b;
constexpr qsizetype MaxText = 160;

// The characters of the GSM 7-bit default alphabet that ASCII shares with
// it (those a modem in the IRA character set passes on unchanged), and the
// blank.
bool inGsmAlphabet(char c) {
    static const QByteArray others = " !\"#$%&'()*+,-./:;<=>?@_";
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
           others.contains(c) || c == '\n' || c == '\r';
}

const QByteArray Ok = "\r\nOK\r\n";

} // namespace

bool MobileModem::command(const QByteArray& line) {
    const QByteArray upper = line.toUpper();
    if (upper == "AT+CPIN?") {
        const bool locked = !m_script.simPin.isEmpty() && !m_pinEntered;
        m_line.note(locked ? QStringLiteral("mobile modem: the SIM wants its PIN")
                           : QStringLiteral("mobile modem: the SIM is ready"));
        m_line.reply(locked ? "\r\n+CPIN: SIM PIN\r\n\r\nOK\r\n"
                            : "\r\n+CPIN: READY\r\n\r\nOK\r\n");
        return true;
    }
    if (upper.startsWith("AT+CPIN=")) {
        const QByteArray pin = line.mid(8).replace('"', QByteArray());
        if (!m_script.simPin.isEmpty() && pin == m_script.simPin.toLatin1()) {
            m_pinEntered = true;
            m_line.note(QStringLiteral("mobile modem: PIN accepted"));
            m_line.reply(Ok);
        } else {
            m_line.note(QStringLiteral("mobile modem: wrong PIN"));
            m_line.reply("\r\n+CME ERROR: 16\r\n");
        }
        return true;
    }
    if (upper.startsWith("AT+CMGF=")) {
        m_textMode = upper.mid(8) == "1";
        m_line.note(m_textMode ? QStringLiteral("mobile modem: text mode")
                               : QStringLiteral("mobile modem: PDU mode"));
        m_line.reply(Ok);
        return true;
    }
    if (upper.startsWith("AT+CMGS=")) {
        static const QRegularExpression form(
            QStringLiteral("^AT\\+CMGS=\"([^\"]*)\"(?:,([0-9]+))?$"),
            QRegularExpression::CaseInsensitiveOption);
        const QRegularExpressionMatch match = form.match(QString::fromLatin1(line));
        if (!match.hasMatch()) {
            m_line.problem(QStringLiteral("AT+CMGS malformed: %1").arg(QString::fromLatin1(line)));
            m_line.reply("\r\nERROR\r\n");
            return true;
        }
        if (!m_script.simPin.isEmpty() && !m_pinEntered) {
            m_line.reply("\r\n+CMS ERROR: 311\r\n"); // SIM PIN required
            return true;
        }
        if (!m_textMode) {
            m_line.problem(QStringLiteral("AT+CMGS with a number before text mode was chosen"));
            m_line.reply("\r\n+CMS ERROR: 304\r\n");
            return true;
        }
        m_number = match.captured(1).toLatin1();
        m_typeOfAddress = match.captured(2).isEmpty() ? 129 : match.captured(2).toInt();
        const bool international = m_number.startsWith('+');
        if (m_typeOfAddress != (international ? 145 : 129))
            m_line.problem(QStringLiteral("type of address %1 for the number %2")
                               .arg(m_typeOfAddress)
                               .arg(QString::fromLatin1(m_number)));
        m_line.note(QStringLiteral("mobile modem: message to %1, type of address %2")
                        .arg(QString::fromLatin1(m_number))
                        .arg(m_typeOfAddress));
        if (m_script.noPrompt)
            return true;
        if (m_script.promptDelayMs > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_script.promptDelayMs));
        m_text.clear();
        m_takingText = true;
        m_line.reply("\r\n> ");
        return true;
    }
    return false;
}

void MobileModem::take(char character) {
    if (character == Esc) {
        m_takingText = false;
        m_line.note(QStringLiteral("mobile modem: message cancelled"));
        m_line.reply(Ok);
        return;
    }
    if (character == CtrlZ) {
        finishText();
        return;
    }
    m_text += character;
}

void MobileModem::finishText() {
    m_takingText = false;
    const QString shown = visibleBytes(m_text);
    QStringList problems;
    if (m_text.size() > MaxText)
        problems << QStringLiteral("%1 characters (at most %2)").arg(m_text.size()).arg(MaxText);
    for (const char c : m_text)
        if (!inGsmAlphabet(c)) {
            problems
                << QStringLiteral("%1 is not in the GSM 7-bit alphabet").arg(visibleBytes({&c, 1}));
            break;
        }
    for (const QString& problem : problems)
        m_line.problem(QStringLiteral("text message: ") + problem);
    m_line.note(QStringLiteral("mobile modem: text %1 then Ctrl-Z (%2 characters%3)")
                    .arg(shown)
                    .arg(m_text.size())
                    .arg(problems.isEmpty()
                             ? QString()
                             : QStringLiteral(": ") + problems.join(QStringLiteral("; "))));
    if (m_script.cmsError != 0) {
        m_line.note(QStringLiteral("mobile modem: the network refuses it (+CMS ERROR: %1)")
                        .arg(m_script.cmsError));
        m_line.reply("\r\n+CMS ERROR: " + QByteArray::number(m_script.cmsError) + "\r\n");
        return;
    }
    m_line.deliver(QString::fromLatin1(m_number) + QStringLiteral(": ") +
                   QString::fromLatin1(m_text));
    m_line.reply("\r\n+CMGS: " + QByteArray::number(++m_reference) + "\r\n\r\nOK\r\n");
}
