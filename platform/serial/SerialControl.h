#pragma once

#include <QString>
#include <functional>
#include <stdexcept>

// A failure of a serial operation: an invalid port number, a port that is
// missing, busy or not a terminal, a failed read or write. The description
// names the device and the system's reason, e.g. "/dev/ttyS0: Permission denied".
class SerialError : public std::runtime_error {
public:
    SerialError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), m_number(number),
          m_description(description) {}

    int number() const { return m_number; }
    const QString& description() const { return m_description; }

private:
    int m_number;          // failure number
    QString m_description; // what went wrong, naming the device
};

// The serial-communications control the modem dialogue drives. Property and
// event names follow the control the dialogue was designed against; every
// failing operation throws SerialError.
class SerialControl {
public:
    // Ordinary communication events are 1 to 7; anything above is an error.
    enum CommEvents {
        comEvSend = 1,    // data sent
        comEvReceive = 2, // data received
        comEvCTS = 3,
        comEvDSR = 4,
        comEvCD = 5,
        comEvRing = 6,
        comEvEOF = 7,
        comEventBreak = 1001,    // break received
        comEventFrame = 1004,    // framing error
        comEventOverrun = 1006,  // port overrun
        comEventRxOver = 1008,   // receive buffer overflow
        comEventRxParity = 1009, // parity error
        comEventTxFull = 1010,   // transmit buffer full
        comEventIOError = 1100,  // input/output error or hang-up of the far side
    };

    // Numbers carried by SerialError.
    enum ErrorNumbers {
        comInvalidPropertyValue = 380, // a property set to a value it does not take
        comPortOpen = 8000,            // operation not valid while the port is open
        comPortInvalid = 8002,         // port number out of range
        comPortAlreadyOpen = 8005,     // opening a port that is already open
        comPortInUse = 8010,           // the device is held by another program (lock or busy)
        comNoOpen = 8012,              // the device could not be opened (missing, refused, ...)
        comPortNotOpen = 8018,         // operation valid only while the port is open
        comReadWriteError = 8020,      // a read or write on the open device failed
    };

    virtual ~SerialControl() = default;

    virtual void setCommPort(int port) = 0; // port number n >= 1; throws when out of range
    virtual int commPort() const = 0;
    virtual void setSettings(const QString& settings) = 0; // e.g. "9600,N,8,1"
    virtual QString settings() const = 0;
    virtual void setInputMode(int mode) = 0;  // 0 = text
    virtual void setInputLen(int length) = 0; // 0 = everything received
    virtual void setPortOpen(bool open) = 0;  // opening a missing or busy port throws
    virtual bool portOpen() const = 0;
    virtual void setOutput(const QString& text) = 0; // queues text for sending, returns at once
    virtual QString input() = 0;                     // takes everything received so far
    virtual void setInBufferCount(int count) = 0;    // 0 discards everything received so far
    virtual int inBufferCount() const = 0;
    virtual int commEvent() const = 0; // the event being reported during OnComm

    // What a record of the page can tell about the line; nothing the
    // dialogue acts on. The device the port number stands for (the open one
    // while open), empty when unknown.
    virtual QString devicePath() const { return {}; }
    // Whether the line went down because the far side hung up, and the
    // reason it went down; both hold until the port is closed.
    virtual bool lineHungUp() const { return false; }
    virtual QString lineError() const { return {}; }

    // Raised from the event loop for each reported event.
    void setOnComm(std::function<void()> handler) { m_onComm = std::move(handler); }
    bool hasOnComm() const { return bool(m_onComm); }

protected:
    void raiseOnComm() {
        if (m_onComm)
            m_onComm();
    }

private:
    std::function<void()> m_onComm;
};
