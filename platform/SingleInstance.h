#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// One copy of the program at a time. The first copy to start listens on a
// local socket in the user's runtime folder ($XDG_RUNTIME_DIR); a later start
// finds it there, asks it to show its main window and learns that it is not
// the primary copy, so it can end. A socket left behind by a copy that died
// is taken over. Two copies starting at the same moment agree on one primary
// through a lock file beside the socket.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // name: the socket's name in the runtime folder (the program's folder name).
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True for the copy that runs; false when another copy was running and
    // has been asked to show itself.
    bool isPrimary() const { return m_primary; }

    // The socket's full path.
    QString socketPath() const { return m_socketPath; }

    // The folder the socket is made in: $XDG_RUNTIME_DIR, or the desktop's
    // fallback runtime folder when that is not set.
    static QString runtimeFolder();

Q_SIGNALS:
    // In the primary copy: a later start asked for the main window.
    void showRequested();

private:
    bool askRunningCopy();
    bool listen();
    void serveConnection();

    QString m_socketPath;
    QLocalServer* m_server = nullptr; // only in the primary copy
    bool m_primary = false;
};
