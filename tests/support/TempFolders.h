#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>
#include <vector>

// A fresh temporary home for one test: $XDG_DATA_HOME, $XDG_CONFIG_HOME,
// $XDG_STATE_HOME and $XDG_RUNTIME_DIR point into it while the object lives,
// so the program's folder, the registry hives, the autostart folder, the page
// log and the one-copy socket of any program the test starts are all private
// to the test.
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
    // An environment variable as it was before the test, put back afterwards.
    struct SavedVariable {
        const char* name;
        bool wasSet;
        QByteArray value;
    };

    QTemporaryDir m_dir;
    std::vector<SavedVariable> m_saved;
};
