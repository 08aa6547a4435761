/*
 * Offers keys and typed values over two hive stores, with handles in place of paths. createKey()
 * opens or makes a key and records its hive and path under a new number; the other calls on a key
 * look that record up and answer InvalidHandle when it is gone. One value is kept apart: reading,
 * writing or deleting the autostart value acts on the desktop entry instead of a hive.
 */
#include "platform/registry/Registry.h"

#include "ProgramIdentity.h"
#include "platform/StandardFolders.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

QString hiveFilePath(const QString& folder, Registry::Hive hive) {
    return folder + QLatin1Char('/') + Registry::hiveName(hive) + QStringLiteral(".hive");
}

// A key path without a trailing backslash; nothing for one the registry
// cannot hold (a leading backslash or an empty part between two).
std::optional<QString> normalizedPath(QString path) {
    if (path.endsWith(QLatin1Char('\\')))
        path.chop(1);
    if (path.isEmpty())
        return path;
    const QStringList parts = path.split(QLatin1Char('\\'));
    if (std::any_of(parts.begin(), parts.end(), [](const QString& p) { return p.isEmpty(); }))
        return std::nullopt;
    return path;
}

} // namespace

Registry::Registry(const QString& hiveFolder, AutostartValue autostart)
    : m_hiveFolder(hiveFolder),
      m_currentUser(hiveFilePath(hiveFolder, Hive::CurrentUser), hiveName(Hive::CurrentUser)),
      m_localMachine(hiveFilePath(hiveFolder, Hive::LocalMachine), hiveName(Hive::LocalMachine)),
      m_autostart(std::move(autostart)) {}

Registry Registry::forCurrentUser() {
    return Registry(
        StandardFolders::configFolder(),
        {ProgramIdentity::RunKey, ProgramIdentity::RunValueName, AutostartEntry::forCurrentUser()});
}

Registry Registry::forCurrentUserReadOnly() {
    Registry registry = forCurrentUser();
    // The flag covers the autostart entry, which does not pass through the hives; the hives are
    // told separately.
    registry.m_readOnly = true;
    registry.m_currentUser.keepChangesInMemory();
    registry.m_localMachine.keepChangesInMemory();
    return registry;
}

QString Registry::hiveName(Hive hive) {
    return hive == Hive::CurrentUser ? QStringLiteral("HKEY_CURRENT_USER")
                                     : QStringLiteral("HKEY_LOCAL_MACHINE");
}

QString Registry::damage(Hive which) const {
    const RegistryHive& store = which == Hive::CurrentUser ? m_currentUser : m_localMachine;
    if (!store.wasFoundDamaged())
        return {};
    const QString text =
        QStringLiteral("%1 is damaged: the settings in it cannot be read").arg(store.filePath());
    // The second arg() runs on its own literal, so a %1 inside the hive's file path is not
    // replaced.
    return store.damagedCopy().isEmpty()
               ? text
               : text + QStringLiteral("; it was kept as %1").arg(store.damagedCopy());
}

RegistryHive& Registry::hive(Hive which) {
    return which == Hive::CurrentUser ? m_currentUser : m_localMachine;
}

// The result points into m_open, so it must not be kept across createKey() or closeKey(), which
// change that table.
const Registry::OpenKey* Registry::openKey(Key key) const {
    const auto it = m_open.constFind(static_cast<quint32>(key));
    return it == m_open.constEnd() ? nullptr : &it.value();
}

bool Registry::isAutostartValue(const OpenKey& key, const QString& name) const {
    return key.hive == Hive::LocalMachine &&
           key.path.compare(m_autostart.keyPath, Qt::CaseInsensitive) == 0 &&
           name.compare(m_autostart.valueName, Qt::CaseInsensitive) == 0;
}

Registry::Status Registry::createKey(Hive which, const QString& path, const QString& classText,
                                     Key* key, bool* created) {
    // Cleared first, so that a caller whose call fails is left with an invalid handle rather than
    // an old one.
    if (key)
        *key = Key::Invalid;
    const auto normalized = normalizedPath(path);
    if (!normalized)
        return Status::InvalidName;

    // Pick up changes made to the file since the hive was last read.
    RegistryHive& store = hive(which);
    // Open handles stay usable across this, since they record a path and not a pointer into the
    // hive.
    store.reload();
    const bool existed = store.keyExists(*normalized);
    if (!existed && !store.createKey(*normalized, classText))
        return Status::WriteFailed;

    if (created)
        *created = !existed;
    // Each call takes the next number, so two opens of one path give two handles that are closed
    // separately.
    const quint32 handle = m_nextHandle++;
    m_open.insert(handle, {which, *normalized});
    if (key)
        *key = static_cast<Key>(handle);
    return Status::Success;
}

// Copies the data only when all of it fits. A caller can pass an empty buffer, take the size from
// MoreData and call again. The text abc from stringData() is 4 bytes with its closing zero, so a
// buffer of 3 gets MoreData and size 4.
Registry::QueryResult Registry::queryValue(Key key, const QString& name, std::span<char> buffer) {
    const OpenKey* open = openKey(key);
    if (!open)
        return {Status::InvalidHandle, ValueType::None, 0};

    ValueType type = ValueType::String;
    QByteArray data;
    if (isAutostartValue(*open, name)) {
        if (!m_autostart.entry.exists())
            return {Status::NotFound, ValueType::None, 0};
        data = stringData(m_autostart.entry.command());
    } else {
        const RegistryHive::Value* value = hive(open->hive).value(open->path, name);
        if (!value)
            return {Status::NotFound, ValueType::None, 0};
        type = static_cast<ValueType>(value->type);
        data = value->data;
    }

    const auto size = static_cast<quint32>(data.size());
    if (data.size() > static_cast<qsizetype>(buffer.size()))
        return {Status::MoreData, type, size};
    // memcpy must not get a null pointer even for zero bytes, and an empty span may hold one.
    if (!data.isEmpty())
        std::memcpy(buffer.data(), data.constData(), static_cast<std::size_t>(data.size()));
    return {Status::Success, type, size};
}

Registry::Status Registry::setValue(Key key, const QString& name, ValueType type,
                                    const QByteArray& data) {
    const OpenKey* open = openKey(key);
    if (!open)
        return Status::InvalidHandle;
    if (isAutostartValue(*open, name)) {
        // In read-only mode the call reports success and the entry stays as it is. Otherwise the
        // text up to the first zero byte becomes the program path, and the type is ignored.
        if (m_readOnly)
            return Status::Success;
        return m_autostart.entry.write(stringFromData(data)) ? Status::Success
                                                             : Status::WriteFailed;
    }
    return hive(open->hive).setValue(open->path, name, static_cast<quint32>(type), data)
               ? Status::Success
               : Status::WriteFailed;
}

Registry::Status Registry::deleteValue(Key key, const QString& name) {
    const OpenKey* open = openKey(key);
    if (!open)
        return Status::InvalidHandle;
    if (isAutostartValue(*open, name)) {
        // Checked before the read-only test, so a missing value gives NotFound in both modes.
        if (!m_autostart.entry.exists())
            return Status::NotFound;
        if (m_readOnly)
            return Status::Success;
        return m_autostart.entry.remove() ? Status::Success : Status::WriteFailed;
    }
    RegistryHive& store = hive(open->hive);
    if (!store.value(open->path, name))
        return Status::NotFound;
    return store.deleteValue(open->path, name) ? Status::Success : Status::WriteFailed;
}

Registry::Status Registry::closeKey(Key key) {
    return m_open.remove(static_cast<quint32>(key)) > 0 ? Status::Success : Status::InvalidHandle;
}

Registry::Status Registry::valueNames(Key key, QStringList* names) const {
    const OpenKey* open = openKey(key);
    if (!open)
        return Status::InvalidHandle;
    QStringList result;
    const RegistryHive& store = open->hive == Hive::CurrentUser ? m_currentUser : m_localMachine;
    if (const RegistryHive::KeyEntry* entry = store.key(open->path)) {
        for (const RegistryHive::Value& value : entry->values)
            result.append(value.name);
    }
    // With its own name passed in, the check comes down to the hive and the path. The name is
    // added here because setValue() does not put the autostart value into the hive.
    if (isAutostartValue(*open, m_autostart.valueName) && m_autostart.entry.exists())
        result.append(m_autostart.valueName);
    if (names)
        *names = result;
    return Status::Success;
}

Registry::Status Registry::queryKeyClass(Key key, QString* classText) const {
    const OpenKey* open = openKey(key);
    if (!open)
        return Status::InvalidHandle;
    const RegistryHive& store = open->hive == Hive::CurrentUser ? m_currentUser : m_localMachine;
    const RegistryHive::KeyEntry* entry = store.key(open->path);
    // A key the hive does not hold gives an empty class text, and the call still succeeds.
    if (classText)
        *classText = entry ? entry->classText : QString();
    return Status::Success;
}

QByteArray Registry::stringData(const QString& text) {
    QByteArray data = text.toUtf8();
    data.append('\0');
    return data;
}

QString Registry::stringFromData(const QByteArray& data) {
    // Cutting at the first zero byte gives text from stringData() back without its terminator;
    // data without a zero byte is taken whole.
    const qsizetype nul = data.indexOf('\0');
    return QString::fromUtf8(nul < 0 ? data : data.left(nul));
}
