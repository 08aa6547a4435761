#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The program's entry in the desktop session's autostart folder
// ("<folder>/<name>.desktop"): while the file exists, the session starts
// the program at login by running its Exec command.
class AutostartEntry {
public:
    AutostartEntry(const QString& folder, const QString& name);
    // The entry of the user's session, named after the program.
    static AutostartEntry forCurrentUser();

    QString filePath() const { return m_filePath; }
    bool exists() const;
    // The command the entry runs: the program path when Exec names only a
    // program, otherwise the Exec text as it stands. Empty when the file
    // cannot be read or has no Exec line.
    QString command() const;
    // Writes (atomically) an entry that runs the program at programPath;
    // false when it could not be written or the path cannot be expressed.
    bool write(const QString& programPath) const;
    // Removes the entry; true when it is gone afterwards.
    bool remove() const;

    // The Exec value that runs exactly the program at programPath, quoted and
    // escaped so that no character of the path can change the command;
    // nothing for a path holding control characters an entry cannot carry.
    static std::optional<QString> execValue(const QString& programPath);
    // The arguments of an Exec value as the session splits them; nothing
    // when the value is not well formed.
    static std::optional<QStringList> execArguments(const QString& execValue);

private:
    QString m_filePath;
};
