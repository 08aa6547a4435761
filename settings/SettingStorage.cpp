#include "SettingStorage.h"

#include "ProgramIdentity.h"
#include "SettingsStore.h"
#include "platform/registry/Registry.h"
#include "platform/serial/RegistryPortMap.h"

#include <array>

namespace {

const QString UserKeyClass = QStringLiteral("Quorvane");
const QString RunKeyClass = QStringLiteral("AutoLaunch");

// A value read as LoadSettings reads text: at most 255 characters.
std::optional<QString> readText(Registry& registry, Registry::Hive hive, const QString& path,
                                const QString& keyClass, const QString& name) {
    Registry::Key key = Registry::Key::Invalid;
    registry.createKey(hive, path, keyClass, &key);
    std::array<char, 256> buffer{};
    const Registry::QueryResult result = registry.queryValue(key, name, buffer);
    registry.closeKey(key);
    if (result.status != Registry::Status::Success)
        return std::nullopt;
    return Registry::stringFromData(QByteArray(buffer.data(), qsizetype(result.size)));
}

} // namespace

SettingStorage::SettingStorage(Registry& registry, SettingsStore& store)
    : m_registry(registry), m_store(store),
      m_secrets(registry.hiveFolder() + u'/' + SecretFile::FileName) {}

QString SettingStorage::userValue(const QString& valueName) const {
    return readText(m_registry, Registry::Hive::CurrentUser, ProgramIdentity::UserKey, UserKeyClass,
                    valueName)
        .value_or(QString());
}

bool SettingStorage::hasUserValue(const QString& valueName) const {
    return readText(m_registry, Registry::Hive::CurrentUser, ProgramIdentity::UserKey, UserKeyClass,
                    valueName)
        .has_value();
}

QString SettingStorage::setUserValue(const QString& valueName, const QString& text) {
    Registry::Key key = Registry::Key::Invalid;
    m_registry.createKey(Registry::Hive::CurrentUser, ProgramIdentity::UserKey, UserKeyClass, &key);
    const Registry::Status status = m_registry.setValue(key, valueName, Registry::ValueType::String,
                                                        Registry::stringData(text));
    m_registry.closeKey(key);
    if (status == Registry::Status::Success)
        return QString();
    return QStringLiteral("%1 could not be stored in %2")
        .arg(valueName, m_registry.hiveFolder() + u'/' +
                            Registry::hiveName(Registry::Hive::CurrentUser) +
                            QStringLiteral(".hive"));
}

bool SettingStorage::autoLaunch() const {
    return readText(m_registry, Registry::Hive::LocalMachine, ProgramIdentity::RunKey, RunKeyClass,
                    ProgramIdentity::RunValueName)
        .has_value();
}

void SettingStorage::setAutoLaunch(bool on) {
    if (on)
        m_store.EnableAutoLaunch();
    else
        m_store.DisableAutoLaunch();
}

QString SettingStorage::portDevice(int port) const {
    return mappedDevice(m_registry, port);
}

QString SettingStorage::setPortDevice(int port, const QString& device) {
    if (mapDevice(m_registry, port, device))
        return QString();
    return QStringLiteral("the port map could not be stored in %1")
        .arg(m_registry.hiveFolder() + u'/' + Registry::hiveName(Registry::Hive::LocalMachine) +
             QStringLiteral(".hive"));
}
