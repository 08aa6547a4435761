#pragma once

#include <QObject>
#include <QString>

class QSocketNotifier;

// SIGTERM, SIGINT, SIGHUP, SIGQUIT and SIGUSR1 delivered as a Qt signal on
// the event loop's thread, so a program can end cleanly (ports closed, locks
// removed) when the system or the user stops it. The POSIX handler only writes the
// signal's number into a pipe (the one thing safe to do there); the event
// loop reads it back and emits received(). While an object of this class
// lives it owns these signals' handling; its destructor puts back what
// was there before. One object at a time.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether the handlers are in place (false when the pipe could not be made).
    bool installed() const { return m_installed; }

    // "SIGTERM", "SIGINT", "SIGHUP", "SIGQUIT", "SIGUSR1", or "signal N".
    static QString name(int signalNumber);

Q_SIGNALS:
    // One of the signals arrived; emitted once for each delivery.
    void received(int signalNumber);

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
    bool m_installed = false;
};
