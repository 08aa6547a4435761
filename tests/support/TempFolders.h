#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

// A fresh temporary home for one test: $XDG_DATA_HOME, $XDG_CONFIG_HOME and
// $XDG_STATE_HOME point into it while the object lives, so the program's
// folder, the registry hives, the autostart folder and the page log are all
// private to the test.
class TempFolders {
public:
    TempFolders();
    ~TempFolders();
    TempFolders(const TempFolders&) = delete;
    TempFolders& operator=(const TempFolders&) = delete;

    QString root() const { return m_dir.path(); }
    // The program's folder, created.
    QString programFolder() const;
    QString configFolder() const;
    QString autostartFolder() const;
    QString stateFolder() const; // not created

    // Whole-file helpers for fixtures and assertions.
    static void writeFile(const QString& path, const QByteArray& bytes);
    static QByteArray readFile(const QString& path);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldData;
    QByteArray m_oldConfig;
    bool m_hadData;
    bool m_hadConfig;
    QByteArray m_oldState;
    bool m_hadState;
};
