#pragma once

#include "platform/serial/DeviceResolver.h"
#include "platform/serial/LineParity.h"
#include "platform/serial/SerialControl.h"
#include "platform/serial/UucpLock.h"

#include <QByteArray>
#include <QSocketNotifier>
#include <QString>

// The serial control over a POSIX terminal device. The port number is turned
// into a device path by the resolver; the line is set raw with the settings
// text ("9600,N,8,1"); received bytes are read from the event loop through a
// socket notifier and reported as receive events; output is queued and
// written whenever the device accepts more, so Output never blocks. A hang-up
// of the far side or an I/O error stops the notifiers at once and is reported
// as an error event; the port then stays open, refusing output, until closed.
// While the port is open a UUCP lock file marks the device as in use.
class TermiosSerialControl final : public SerialControl {
public:
    explicit TermiosSerialControl(DeviceResolver resolver = defaultDevicePath,
                                  QString lockFolder = UucpLock::defaultFolder());
    ~TermiosSerialControl() override;
    TermiosSerialControl(const TermiosSerialControl&) = delete;
    TermiosSerialControl& operator=(const TermiosSerialControl&) = delete;

    void setCommPort(int port) override;
    int commPort() const override { return m_port; }
    void setSettings(const QString& settings) override;
    QString settings() const override { return m_settings; }
    void setInputMode(int mode) override;
    int inputMode() const { return m_inputMode; }
    void setInputLen(int length) override;
    int inputLen() const { return m_inputLen; }
    void setPortOpen(bool open) override;
    bool portOpen() const override { return m_fd >= 0; }
    void setOutput(const QString& text) override;
    QString input() override;
    void setInBufferCount(int count) override;
    int inBufferCount() const override;
    int commEvent() const override { return m_commEvent; }

    // The device of the open port, or the one the port number maps to.
    QString devicePath() const override;
    // Removes the lock of the port's device left by a process that no
    // longer runs (UucpLock::removeStale); true when one was removed.
    bool removeStaleLock(int port) const;
    bool lineHungUp() const override { return m_lineDown && m_hungUp; }
    QString lineError() const override { return m_lineError; }
    // Bytes queued by Output that the device has not taken yet.
    int outBufferCount() const { return static_cast<int>(m_outQueue.size()); }

private:
    void openPort();
    void closePort();
    // Sets the line up; the parity the program must keep itself where the
    // device cannot (see LineParity).
    LineParity applySettings(int fd, const QString& device) const;
    int readAvailable();
    void pullReceived(); // moves what the device holds into the receive buffer
    void onReadable();
    void onWritable();
    bool writeQueued(int* failure); // false with errno in failure when the device failed
    void flushBeforeClose();
    void stopNotifiers();
    void lineFailed(int error); // the far side hung up (0) or the device failed (errno)
    void raiseEvent(int event);
    void requireOpen() const;

    DeviceResolver m_resolver;
    UucpLock m_lock;
    int m_port = 1;
    QString m_settings = QStringLiteral("9600,N,8,1");
    int m_inputMode = 0;     // 0 text, 1 binary
    int m_inputLen = 0;      // most characters one Input takes, 0 = all
    int m_fd = -1;           // the open device, -1 while closed
    QString m_device;        // path of the open device
    quint64 m_openCount = 0; // tells a port reopened by an event handler from the old one
    QByteArray m_inBuffer;   // received, not yet taken by Input
    QByteArray m_outQueue;   // queued by Output, not yet taken by the device
    LineParity m_parity;     // the parity bit the program keeps for the device, if any
    int m_parityErrors = 0;  // received characters with a wrong parity bit, not yet reported
    bool m_lineDown = false; // the far side hung up or the device failed
    QString m_lineError;     // why the line is down
    bool m_hungUp = false;   // the line is down because the far side hung up
    int m_commEvent = 0;     // the event being reported
    QSocketNotifier m_readNotifier{QSocketNotifier::Read};
    QSocketNotifier m_writeNotifier{QSocketNotifier::Write};
};
