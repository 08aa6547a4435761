#pragma once

#include "tools/MobileModem.h"
#include "tools/TapTerminal.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

// A scripted modem on the far side of a pseudo-terminal. It reads commands
// ended by a carriage return (line feeds are ignored), keeps every line it
// received, and answers as its script says: "OK" to every command by
// default, or nothing, or "ERROR" to dial commands (any "AT" line with a D command, "ATM2X4DT..."),
// or "OK" in two separate writes ("O", a pause, "K"), or "ok" in lower case; it can hang up (close
// the pseudo-terminal's master side) on receiving its Nth command instead of answering it. It runs
// on a thread of its own, so a program waiting in its event loop on the near side sees a real
// device. Like a serial device, the line keeps a terminal's default settings until the near side
// sets it up (raw, for a modem). Empty lines are no commands.
//
// In a test:
//
//     ModemSimulator::Script script;         // answers "OK" unless changed,
//     script.hangUpAfter = 2;                // e.g. hang up on the first dial command
//     ModemSimulator modem(script);          // (set fields one by one: designated
//                                            // initializers that leave fields out warn)
//     modem.start();                         // throws std::runtime_error on failure
//     TermiosSerialControl port([&](int) { return modem.devicePath(); }, QString());
//     port.setPortOpen(true);
//     port.setOutput("AT\r");
//     ASSERT_TRUE(modem.waitForLines(1, 5000));
//     EXPECT_EQ(modem.receivedLines(), QStringList{"AT"});
//
// (an empty lock folder skips UUCP locking; give a temporary folder to test
// locking).
//
// Beside the voice modem that dials tones, it plays the far side of two
// further ways of paging (Script::farSide): a paging terminal (TAP) behind
// the CONNECT of a dial command, on a line of 7 data bits with even parity,
// whose parity bit it checks and strips (TapTerminal; its modem takes the
// character format of each command from the command's "AT", as a real one
// does, and a dial command ending in ";" stays in command mode, so tones to
// a pager can go through the same modem); or a mobile modem that
// sends text messages (MobileModem), whose data calls may also reach a
// paging terminal (MobileModemWithTap: one modem serving recipients of
// both ways). What they receive is checked and the
// findings are written into the transcript ("# " notes, "! " problems); the
// pages that went through are kept (deliveredPages). While a TAP call is up,
// "+++" between a second of silence before and after it returns the modem to
// commands ("OK"); ATH then ends the call.
//
// The same simulator runs as a program, tq-modem-sim, that prints
// the device path or links it to a chosen name (see ModemSimulatorMain.cpp).
class ModemSimulator {
public:
    // Who answers behind the modem.
    enum class FarSide {
        Pager,              // a numeric paging service dialled with tones: every command answered
        TapTerminal,        // a paging terminal (TAP) behind the CONNECT of a dial command
        MobileModem,        // the modem is a mobile one that sends text messages
        MobileModemWithTap, // a mobile modem whose dial commands call a paging terminal
    };

    struct Script {
        FarSide farSide = FarSide::Pager;
        TapTerminal::Script tap = {};
        MobileModem::Script mobile = {};
        bool silent = false;       // never answer
        bool errorForDial = false; // answer "ERROR" to dial commands
        bool splitOk = false;      // send "O" and "K" in separate writes
        int splitDelayMs = 50;     // pause between the two halves
        bool lowerCaseOk = false;  // answer "ok" instead of "OK"
        int hangUpAfter = 0;       // hang up on receiving this command (1 = the first); 0 never
        QString transcriptPath;    // file that gets every received line, one a line
        QString rawTranscriptPath; // file that gets every received byte, exactly as it came
    };

    ModemSimulator();
    explicit ModemSimulator(Script script);
    ~ModemSimulator();
    ModemSimulator(const ModemSimulator&) = delete;
    ModemSimulator& operator=(const ModemSimulator&) = delete;

    // Opens the pseudo-terminal and starts answering.
    void start();
    // Stops answering and closes the pseudo-terminal (also done by the destructor).
    void stop();

    // The device the near side opens, e.g. "/dev/pts/3".
    QString devicePath() const { return m_devicePath; }

    // Every command line received so far, without its carriage return.
    QStringList receivedLines() const;
    // Every byte received so far, exactly as it came.
    QByteArray receivedBytes() const;
    // The characters received: the bytes without their parity bit on a TAP
    // line (checked, see problems), else the bytes as they came.
    QByteArray receivedCharacters() const;
    // What the far side noted, the checks that failed, and the pages that
    // went through ("pager ID: message", "number: text"), in order.
    QStringList notes() const;
    QStringList problems() const;
    QStringList deliveredPages() const;
    // Waits until at least count lines (or bytes) arrived; false on time-out.
    bool waitForLines(int count, int timeoutMs) const;
    bool waitForBytes(int count, int timeoutMs) const;
    // Waits until everything the near side sent was read and answered (the
    // answers are on the line); false on time-out.
    bool waitUntilAnswered(int timeoutMs) const;
    // Whether the simulator hung up (its script's hangUpAfter was reached).
    bool hungUp() const;
    bool waitForHangUp(int timeoutMs) const;

    // Sends bytes to the near side unasked (e.g. "RING" or data for a test).
    void send(const QByteArray& bytes);
    // Stops or resumes taking bytes from the line, as a modem that holds
    // up the flow would; what the near side sends meanwhile waits.
    void setReading(bool reading);

private:
    // How the characters from the near side are taken.
    enum class Taking {
        Commands,    // AT command lines
        CallData,    // a TAP call is up: characters go to the terminal
        MessageText, // after the prompt of AT+CMGS: the text of a message
    };

    void run();
    void take(const QByteArray& characters);
    void takeInCall(char character);
    void escapeIfQuiet();
    void endCall(const QByteArray& result);
    void handleLine(const QByteArray& line);
    bool handleFarSideCommand(const QByteArray& line);
    bool servesTap() const {
        return m_script.farSide == FarSide::TapTerminal ||
               m_script.farSide == FarSide::MobileModemWithTap;
    }
    void takeCharacterFormat(const QByteArray& bytes);
    int lineSpeed() const;
    void writeToLine(const QByteArray& bytes);
    void note(const QString& text);
    void problem(const QString& text);
    void deliver(const QString& page);
    void writeTranscript(const QString& line);
    FarSideLine farSideLine();
    void hangUp();
    void wakeThread();

    Script m_script;
    QString m_devicePath;
    int m_master = -1; // pseudo-terminal master, the modem's side
    int m_slave = -1;  // kept open so the near side can come and go
    int m_wake = -1;   // eventfd that wakes the thread to look at the flags
    std::atomic_bool m_stopping{false};
    std::atomic_bool m_reading{true};
    std::atomic_bool m_sevenEven{true}; // a TAP line's characters are 7E1 (as its last "AT" was)
    int m_transcript = -1;              // transcript file, -1 when none
    int m_rawTranscript = -1;           // raw transcript file, -1 when none
    std::thread m_thread;
    mutable std::mutex m_writeMutex; // one writer on m_master at a time
    mutable std::mutex m_mutex;      // guards what follows
    mutable std::condition_variable m_changed;
    QByteArray m_received;    // every byte received
    QByteArray m_characters;  // every character received (without parity bits)
    qsizetype m_answered = 0; // bytes received and taken, their answers written
    QStringList m_lines;      // complete lines received
    QStringList m_notes;      // what the far side noted
    QStringList m_problems;   // checks of what was received that failed
    QStringList m_delivered;  // pages that went through
    int m_commands = 0;       // non-empty lines received
    bool m_hungUp = false;

    // The run thread's own.
    QByteArray m_partial; // the line being received
    Taking m_taking = Taking::Commands;
    TapTerminal m_terminal;
    MobileModem m_mobile;
    bool m_callUp = false;      // a TAP call is connected (on line or escaped to commands)
    int m_pluses = 0;           // "+" characters in a row during the call
    bool m_quietBefore = false; // the first of them came after a second of silence
    std::chrono::steady_clock::time_point m_lastInput;               // when the last character came
    std::optional<std::chrono::steady_clock::time_point> m_escapeAt; // "+++" seen then
    int m_parityErrorsNoted = 0;
};
