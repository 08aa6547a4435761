#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// One hive of the registry: its keys with their class texts and values,
// kept in memory and stored as one human-readable text file.
//
// A hive file that cannot be read or understood reads as an empty hive and
// is never overwritten as it is: before the first change is stored, the
// damaged file is copied beside itself ("<file>.damaged", replacing an
// older copy). When even the copy cannot be made, no change is stored.
// Key paths and value names are matched without regard to case.
class RegistryHive {
public:
    struct Value {
        QString name;
        quint32 type = 0;
        QByteArray data;
    };
    struct KeyEntry {
        QString path;      // backslash-separated, as first created
        QString classText; // given when the key was created
        QList<Value> values;
    };

    explicit RegistryHive(const QString& filePath, const QString& hiveName);

    // Far more than the settings' few keys of values of at most 256 bytes:
    // a larger file is damaged and is not read.
    static constexpr qint64 LongestFile = 4 * 1024 * 1024;

    // Reads the hive file again, replacing what is in memory.
    void reload();

    bool keyExists(const QString& path) const;
    const KeyEntry* key(const QString& path) const;
    const Value* value(const QString& path, const QString& name) const;

    // Each change is stored at once; false when it could not be stored, and
    // then the hive in memory is as it was.
    bool createKey(const QString& path, const QString& classText);
    bool setValue(const QString& path, const QString& name, quint32 type, const QByteArray& data);
    bool deleteValue(const QString& path, const QString& name);

    QString filePath() const { return m_filePath; }
    // Changes from now on stay in memory and never reach the file (a
    // command that only reads the settings leaves them as they were).
    void keepChangesInMemory() { m_inMemoryOnly = true; }
    // True while the hive file is damaged and has not been replaced yet.
    bool isDamaged() const { return m_damaged; }
    // Whether the file was found damaged at any read of this run (also once
    // a change has replaced it), and where it was copied aside (empty when not).
    bool wasFoundDamaged() const { return m_damageSeen; }
    QString damagedCopy() const { return m_damagedCopy; }

private:
    bool store(const QList<KeyEntry>& keys);
    bool preserveDamagedFile();

    QString m_filePath;
    QString m_hiveName;             // written into the file's heading
    QList<KeyEntry> m_keys;         // in order of creation
    bool m_damaged = false;         // the file on disk could not be read or understood
    bool m_damagedCopyKept = false; // the damaged file has been copied aside
    bool m_inMemoryOnly = false;    // changes are never stored in the file
    bool m_damageSeen = false;      // a read of this run found the file damaged
    QString m_damagedCopy;          // where this run copied the damaged file
};
