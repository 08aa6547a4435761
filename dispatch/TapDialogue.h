#pragma once

#include "dispatch/ChannelDialogue.h"
#include "dispatch/TapReply.h"

#include <QByteArray>
#include <QList>

// A page through a paging carrier's alphanumeric terminal (TAP 1.8) dialled
// with the modem: 7 data bits, even parity, 1 stop bit at the speed set; the
// modem's error correction and compression off; the terminal's number
// dialled; after CONNECT a carriage return every T1 (at most N1 times) until
// "ID="; the login ESC "PG1" + password + CR, taken with ACK, asked again
// with NAK (at most N2 tries) or refused with ESC EOT; the go-ahead ESC "[p";
// each block sent and answered with ACK (next), NAK (sent again, at most N3
// times), RS (the page refused with the terminal's reason) or ESC EOT; then
// the logoff EOT CR, answered ESC EOT CR, after which the terminal drops the
// call and the modem is hung up. The response codes that come with the
// answers are kept in the page's record.
class TapDialogue final : public ChannelDialogue {
public:
    using ChannelDialogue::ChannelDialogue;

    // The protocol's timers and retry counts, in seconds and tries.
    static constexpr double T1 = 2;  // between carriage returns while waiting for "ID="
    static constexpr double T2 = 1;  // before a block or login is sent again after NAK;
                                     // and for the terminal to drop the call after logoff
    static constexpr double T3 = 10; // for the answer to the login and to each block
    static constexpr double T4 = 4;  // for the go-ahead after the login was taken
    static constexpr double T5 = 8;  // for the answer to the logoff
    static constexpr int N1 = 3;     // carriage returns sent for "ID="
    static constexpr int N2 = 3;     // tries of the login
    static constexpr int N3 = 3;     // tries of each block

    // Seconds the modem is given for an AT command and for the call to connect.
    static constexpr double CommandTimeout = 10;
    static constexpr double ConnectTimeout = 60;
    // The silence a modem wants before and after "+++" (its escape guard time).
    static constexpr double EscapeGuard = 1;

    DeliveryChannel channel() const override { return DeliveryChannel::Tap; }

    // "1200,E,7,1" at the speed set.
    static QString lineSettingsFor(int speed);
    // The modem commands before the call: error correction and compression off.
    static QByteArray modemSetup();
    // "ATDT" and the terminal's number with blanks, dashes and brackets left out.
    static QByteArray dialCommand(const QString& number);
    // Everything a page sends on its way when every answer is the expected
    // one, one write each: the modem's commands, the carriage return for
    // "ID=", the login (its password as "***"), the blocks, the logoff and
    // the hang-up.
    static QList<QByteArray> plannedWrites(const DeliverySettings& settings,
                                           const QString& message);

protected:
    QString settingsProblem(const QString& message) const override;
    QString lineSettings() const override;
    void converse(const QString& message) override;

private:
    // The terminal's answer to what was just sent, within `seconds`; its
    // codes are kept in the record. Throws on silence, naming `what`.
    TapReply awaitReply(const QString& what, double seconds);
    void dial();
    void awaitIdPrompt();
    void logIn();
    void sendBlocks(const QString& message);
    // Ends the call as far as it got: the logoff when logged in and the
    // terminal is still there, then the modem hung up. Failures here change
    // nothing of the page's outcome.
    void endCall();
    void hangUp();

    bool m_loggedIn = false;     // the login was taken and the terminal has not gone
    bool m_terminalGone = false; // the terminal ended the call (ESC EOT, NO CARRIER)
    bool m_connected = false;    // the modem's call is up
};
