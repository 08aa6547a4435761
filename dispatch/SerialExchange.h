#pragma once

#include "dispatch/ClockedWait.h"

#include <QByteArray>
#include <QString>
#include <functional>

class Clock;
class SerialControl;

// The line to the modem of a channel that holds a conversation with the far
// side (a paging terminal, a mobile modem): it opens the port, sends bytes
// and waits for what comes back until an answer is complete or its time is
// up. While it waits the event loop runs (windows repaint, the serial
// control's events arrive) without keeping a processor busy. Time is the
// program's clock, so a test can drive the waits; a wait also ends after its
// length plus a second of monotonic time, so a clock set back holds nothing.
//
// An error event of the serial control (the line hung up, a parity error)
// or abort() ends the wait at once with a PageFailure. It owns the serial
// control's event handler for its life.
class SerialExchange {
public:
    SerialExchange(SerialControl& control, const Clock& clock);
    ~SerialExchange();
    SerialExchange(const SerialExchange&) = delete;
    SerialExchange& operator=(const SerialExchange&) = delete;

    // The device behind a port number (the serial layer's answer), empty when unknown.
    QString devicePath(int port);
    // Opens the port with the line settings ("1200,E,7,1"). A port another
    // program holds is waited for (up to a minute, looking every second)
    // when `waitForHeldPort`; any other refusal throws SerialError at once.
    void open(int port, const QString& lineSettings, bool waitForHeldPort);
    // Closes the port; never fails.
    void close();
    bool isOpen() const;
    QString device() const;

    // Queues bytes for sending (SerialError when the line refuses).
    void send(const QByteArray& bytes);
    // Drops whatever came in and was not taken by an answer yet.
    void discardReceived();

    // The length of a complete answer at the start of what came in, 0 while
    // it is not complete.
    using AnswerLength = std::function<qsizetype(const QByteArray& received)>;
    struct Answer {
        bool complete = false;
        QByteArray text; // the answer, taken from what came in; when not complete, all that came
    };
    // Waits up to `seconds` for a complete answer and takes it from what came in.
    Answer waitFor(const AnswerLength& length, double seconds);
    // Lets `seconds` pass with the event loop running (what came in is kept).
    void pause(double seconds);

    // The page is given up: the running wait, and every later one, fails.
    void abort();
    void reset(); // a new page begins

private:
    void onComm();
    void pull();
    void failIfStopped() const;

    SerialControl& m_control;
    const Clock& m_clock;
    ClockedWait m_wait;        // the event loop runs while the line is waited for
    QByteArray m_received;     // came in, not taken by an answer yet
    bool m_aborted = false;    // the page was given up
    QString m_lineFailure;     // an error event's reason, while the page runs
    bool m_lineHungUp = false; // the error event was the far side hanging up
};
