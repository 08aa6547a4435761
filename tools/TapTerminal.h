#pragma once

#include "tools/FarSide.h"

#include <QByteArray>
#include <QString>

// A paging carrier's alphanumeric terminal (TAP 1.8) behind a modem's
// CONNECT: it prompts "ID=" after a carriage return, takes the login
// "ESC PG1 password CR", gives the go-ahead "ESC [p CR", acknowledges each
// block "STX ... ETX|ETB|US checksum CR" and answers the logoff "EOT CR"
// with "ESC EOT CR" before it drops the call. It checks what it receives:
// the block's layout, its length, its checksum, and it says so in the
// transcript; a page it accepts is handed over as "pager ID: message".
//
// The script makes it misbehave: no "ID=" at all, the login refused with
// "ESC EOT", the first block answered with NAK, every page rejected with RS
// and a response code, or a checksum other than the right one expected (so
// every block is answered with NAK).
class TapTerminal {
public:
    struct Script {
        bool noIdPrompt = false;
        bool disconnectAtLogin = false;
        bool nakFirstBlock = false;
        int rejectCode = 0;         // answers every page with RS and this code; 0 accepts
        bool wrongChecksum = false; // expects every block's checksum one higher
        bool staysOnLine = false;   // keeps the call after the logoff, until the modem hangs up
    };

    TapTerminal(Script script, FarSideLine line) : m_script(script), m_line(std::move(line)) {}

    // The call was put through: the terminal waits for the first carriage return.
    void answer();
    // One character from the near side. False once the terminal has ended
    // the call (the modem then reports NO CARRIER).
    bool take(char character);

    // The sum the protocol puts after a block: the 7-bit values from STX
    // through the block's end character, the low twelve bits as three
    // characters 0x30 plus a nibble, most significant first. Worked out here
    // on its own, so the terminal checks the program rather than repeat it.
    static QByteArray checksum(const QByteArray& stxThroughEnd);

private:
    enum class State { WaitingForReturn, WaitingForLogin, TakingBlocks, Ended };

    void loginLine(const QByteArray& line);
    bool blockComplete() const;
    void block();
    void logoff();
    void hangUp();

    Script m_script;
    FarSideLine m_line;
    State m_state = State::Ended;
    QByteArray m_pending;     // the login line, block or logoff being received
    int m_blocks = 0;         // blocks received in this call
    QByteArray m_transaction; // the fields of the transaction being received
    bool m_nakSent = false;   // the first block has had its NAK
};
