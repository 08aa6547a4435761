#pragma once

#include "platform/registry/AutostartEntry.h"
#include "platform/registry/RegistryHive.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <span>

// The settings registry: two hives of keys, each key with a class text and
// named values of typed bytes. Keys are opened (created when missing) into
// handles, values are read, set and deleted through a handle, and the
// handle is closed again.
//
// Each hive is kept as one text file in the hive folder and written back
// after every change. One value is special: the program's value under the
// machine's Run key is not kept in a hive but is the desktop session's
// autostart entry of the program (present exactly when the entry file
// exists; its data is the command the entry runs).
class Registry {
public:
    enum class Hive { CurrentUser, LocalMachine };

    enum class Status {
        Success,
        NotFound,      // no such value
        MoreData,      // the value's data does not fit in the buffer
        InvalidHandle, // the key handle is not open
        InvalidName,   // a key path or name the registry cannot hold
        WriteFailed,   // the change could not be stored; nothing changed
    };

    // What a value's bytes mean; the numbers are the platform's own.
    enum class ValueType : quint32 {
        None = 0,
        String = 1,
        ExpandString = 2,
        Binary = 3,
        DWord = 4
    };

    enum class Key : quint32 { Invalid = 0 }; // a handle of an open key

    struct QueryResult {
        Status status = Status::NotFound;
        ValueType type = ValueType::None;
        quint32 size = 0; // bytes copied; on MoreData the size the data needs
    };

    // The machine's key and value that stand for the autostart entry.
    struct AutostartValue {
        QString keyPath;   // under the machine hive, e.g. "Software\...\Run"
        QString valueName; // the program's value in that key
        AutostartEntry entry;
    };

    // hiveFolder holds the hive files; the autostart value maps onto its entry.
    Registry(const QString& hiveFolder, AutostartValue autostart);
    // The registry of the user's session: hives in the configuration folder,
    // the program's Run value in the session's autostart folder.
    static Registry forCurrentUser();
    // The same for a command that only reads: keys and values it creates or
    // changes stay in memory, and neither the hive files nor the autostart
    // entry are written.
    static Registry forCurrentUserReadOnly();

    // The folder the hive files are kept in.
    QString hiveFolder() const { return m_hiveFolder; }

    // Opens a key, creating it (and the keys above it) with the class text
    // when it does not exist. created tells whether it was made now.
    Status createKey(Hive hive, const QString& path, const QString& classText, Key* key,
                     bool* created = nullptr);
    // Copies the value's bytes into buffer; fails with MoreData when they do
    // not fit, leaving the buffer untouched.
    QueryResult queryValue(Key key, const QString& name, std::span<char> buffer);
    Status setValue(Key key, const QString& name, ValueType type, const QByteArray& data);
    Status deleteValue(Key key, const QString& name);
    Status closeKey(Key key);
    // The names of the key's values, in the order they were first set (as
    // needed to look through a key whose value names are the data, such as
    // a port map).
    Status valueNames(Key key, QStringList* names) const;
    // The class text the key was created with.
    Status queryKeyClass(Key key, QString* classText) const;

    // The bytes of a text value: UTF-8 followed by a terminating NUL, which
    // is part of the data.
    static QByteArray stringData(const QString& text);
    // The text of a text value's bytes: everything up to the first NUL (or
    // all bytes when there is none); no data at all is the empty text.
    static QString stringFromData(const QByteArray& data);

    static QString hiveName(Hive hive);

    // Why the settings of the hive cannot be known: its file was found
    // damaged in this run ("… cannot be read; it was kept as ….damaged");
    // empty when it was sound.
    QString damage(Hive which) const;

private:
    struct OpenKey {
        Hive hive;
        QString path;
    };

    RegistryHive& hive(Hive which);
    const OpenKey* openKey(Key key) const;
    bool isAutostartValue(const OpenKey& key, const QString& name) const;

    QString m_hiveFolder;
    RegistryHive m_currentUser;
    RegistryHive m_localMachine;
    AutostartValue m_autostart;     // stands in for the program's Run value
    QHash<quint32, OpenKey> m_open; // open handles
    quint32 m_nextHandle = 1;
    bool m_readOnly = false; // changes stay in memory
};
