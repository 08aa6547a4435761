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
//
// The running copy answers every start with its process id and its role (a
// word such as "desktop" or "headless"), so a start that may not run beside
// it can name it. A start that only asks who runs (Request::Query) leaves
// the running copy's window alone.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    // What a start asks of a copy that runs already.
    enum class Request {
        Show,  // show your main window; this start then ends
        Query, // only tell who you are
    };

    // name: the socket's name in the runtime folder (the program's folder name).
    explicit SingleInstance(const QString& name, QObject* parent = nullptr);
    // role: what this copy tells later starts about itself, one word.
    SingleInstance(const QString& name, const QString& role, Request request,
                   QObject* parent = nullptr);
    ~SingleInstance() override;
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // True for the copy that runs; false when another copy was running and
    // has been asked to show itself.
    bool isPrimary() const { return m_primary; }

    // In a copy that is not primary: the running copy's process id (0 when
    // it did not tell) and its role (empty when it did not tell).
    qint64 runningProcessId() const { return m_runningProcessId; }
    QString runningRole() const { return m_runningRole; }

    // The socket's full path.
    QString socketPath() const { return m_socketPath; }

    // The folder the socket is made in: $XDG_RUNTIME_DIR, or the desktop's
    // fallback runtime folder when that is not set.
    static QString runtimeFolder();

Q_SIGNALS:
    // In the primary copy: a later start asked for the main window.
    void showRequested();

private:
    bool askRunningCopy(Request request);
    bool listen();
    void serveConnection();

    QString m_socketPath;
    QLocalServer* m_server = nullptr; // only in the primary copy
    bool m_primary = false;
    QString m_role;                // told to later starts
    qint64 m_runningProcessId = 0; // the running copy's, as it answered
    QString m_runningRole;         // the running copy's, as it answered
};
