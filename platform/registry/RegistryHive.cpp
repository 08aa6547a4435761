#include "platform/registry/RegistryHive.h"

#include "platform/StandardFolders.h"
#include "platform/StateFile.h"
#include "platform/registry/HiveTextFormat.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool samePath(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// A key exists when it was created itself or a key below it was.
bool isSameOrBelow(const QString& keyPath, const QString& path) {
    if (samePath(keyPath, path))
        return true;
    return keyPath.size() > path.size() && keyPath.at(path.size()) == QLatin1Char('\\') &&
           samePath(keyPath.left(path.size()), path);
}

RegistryHive::KeyEntry* findKey(QList<RegistryHive::KeyEntry>& keys, const QString& path) {
    for (RegistryHive::KeyEntry& key : keys) {
        if (samePath(key.path, path))
            return &key;
    }
    return nullptr;
}

qsizetype findValue(const RegistryHive::KeyEntry& key, const QString& name) {
    for (qsizetype i = 0; i < key.values.size(); ++i) {
        if (samePath(key.values[i].name, name))
            return i;
    }
    return -1;
}

} // namespace

RegistryHive::RegistryHive(const QString& filePath, const QString& hiveName)
    : m_filePath(filePath), m_hiveName(hiveName) {
    reload();
}

void RegistryHive::reload() {
    m_keys.clear();
    m_damaged = false;
    m_damagedCopyKept = false;

    QFile file(m_filePath);
    if (!file.exists())
        return; // no hive yet: empty
    // A hive larger than the program ever writes is not read into memory.
    if (!file.open(QIODevice::ReadOnly) || file.size() > LongestFile) {
        m_damaged = m_damageSeen = true;
        return;
    }
    const QByteArray text = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_damaged = m_damageSeen = true;
        return;
    }
    const auto keys = HiveTextFormat::read(text);
    if (!keys) {
        m_damaged = m_damageSeen = true;
        return;
    }
    m_keys = *keys;
}

bool RegistryHive::keyExists(const QString& path) const {
    for (const KeyEntry& key : m_keys) {
        if (isSameOrBelow(key.path, path))
            return true;
    }
    return false;
}

const RegistryHive::KeyEntry* RegistryHive::key(const QString& path) const {
    for (const KeyEntry& entry : m_keys) {
        if (samePath(entry.path, path))
            return &entry;
    }
    return nullptr;
}

const RegistryHive::Value* RegistryHive::value(const QString& path, const QString& name) const {
    const KeyEntry* entry = key(path);
    if (!entry)
        return nullptr;
    const qsizetype index = findValue(*entry, name);
    return index < 0 ? nullptr : &entry->values[index];
}

bool RegistryHive::createKey(const QString& path, const QString& classText) {
    if (keyExists(path))
        return true;
    QList<KeyEntry> keys = m_keys;
    keys.append({path, classText, {}});
    return store(keys);
}

bool RegistryHive::setValue(const QString& path, const QString& name, quint32 type,
                            const QByteArray& data) {
    QList<KeyEntry> keys = m_keys;
    KeyEntry* entry = findKey(keys, path);
    if (!entry) {
        // A key only implied by a key below it, or one removed from the file
        // by hand while open, gets an entry of its own.
        keys.append({path, QString(), {}});
        entry = &keys.last();
    }
    const qsizetype index = findValue(*entry, name);
    if (index >= 0) {
        entry->values[index].type = type;
        entry->values[index].data = data;
    } else {
        entry->values.append({name, type, data});
    }
    return store(keys);
}

bool RegistryHive::deleteValue(const QString& path, const QString& name) {
    QList<KeyEntry> keys = m_keys;
    KeyEntry* entry = findKey(keys, path);
    if (!entry)
        return true;
    const qsizetype index = findValue(*entry, name);
    if (index < 0)
        return true;
    entry->values.removeAt(index);
    return store(keys);
}

bool RegistryHive::store(const QList<KeyEntry>& keys) {
    if (m_inMemoryOnly) {
        m_keys = keys;
        return true;
    }
    if (m_damaged && !m_damagedCopyKept) {
        if (!preserveDamagedFile())
            return false;
        m_damagedCopyKept = true;
    }
    if (!StandardFolders::ensurePrivateFolder(QFileInfo(m_filePath).absolutePath()))
        return false;

    QSaveFile file(m_filePath);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray text = HiveTextFormat::write(keys, m_hiveName);
    if (file.write(text) != text.size() || !file.commit())
        return false;

    m_keys = keys;
    m_damaged = false;
    return true;
}

// One copy under one name: a later damage replaces the earlier copy, so
// copies never pile up start after start.
bool RegistryHive::preserveDamagedFile() {
    const QString copy = StateFile::asideName(m_filePath);
    if (QFileInfo::exists(copy) && !QFile::remove(copy))
        return false;
    if (!QFile::copy(m_filePath, copy))
        return false;
    m_damagedCopy = copy;
    return true;
}
