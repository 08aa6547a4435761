#include "settings/SettingStorage.h"

#include "ProgramIdentity.h"
#include "platform/serial/RegistryPortMap.h"
#include "settings/SettingsState.h"

#include <array>

namespace {

const QString UserKeyClass = QStringLiteral("Quorvane");
const QString RunKeyClass = QStringLiteral("AutoLaunch");

// A value read into a buffer of 256 bytes: texts of up to 255 characters
// and their terminator fit; anything longer cannot be read.
SettingStorage::Read readText(Registry& registry, Registry::Hive hive, const QString& path,
                              const QString& keyClass, const QString& name) {
    Registry::Key key = Registry::Key::Invalid;
    registry.createKey(hive, path, keyClass, &key);
    std::array<char, 256> buffer{};
    const Registry::QueryResult result = registry.queryValue(key, name, buffer);
    registry.closeKey(key);
    if (result.status != Registry::Status::Success)
        return {result.status, QString()};
    return {result.status,
            Registry::stringFromData(QByteArray(buffer.data(), qsizetype(result.size)))};
}

QString hiveFile(const Registry& registry, Registry::Hive hive) {
    return registry.hiveFolder() + u'/' + Registry::hiveName(hive) + QStringLiteral(".hive");
}

} // namespace

SettingStorage::SettingStorage(Registry& registry, const SettingsState& settings)
    : m_registry(registry), m_settings(settings),
      m_secrets(registry.hiveFolder() + u'/' + SecretFile::FileName) {}

SettingStorage::Read SettingStorage::readUserValue(const QString& valueName) const {
    return readText(m_registry, Registry::Hive::CurrentUser, ProgramIdentity::UserKey, UserKeyClass,
                    valueName);
}

QString SettingStorage::userValue(const QString& valueName) const {
    return readUserValue(valueName).text;
}

bool SettingStorage::hasUserValue(const QString& valueName) const {
    return readUserValue(valueName).status == Registry::Status::Success;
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
        .arg(valueName, hiveFile(m_registry, Registry::Hive::CurrentUser));
}

bool SettingStorage::autoLaunch() const {
    return readText(m_registry, Registry::Hive::LocalMachine, ProgramIdentity::RunKey, RunKeyClass,
                    ProgramIdentity::RunValueName)
               .status == Registry::Status::Success;
}

void SettingStorage::setAutoLaunch(bool on) {
    Registry::Key run = Registry::Key::Invalid;
    m_registry.createKey(Registry::Hive::LocalMachine, ProgramIdentity::RunKey, RunKeyClass, &run);
    if (on)
        m_registry.setValue(run, ProgramIdentity::RunValueName, Registry::ValueType::String,
                            Registry::stringData(m_settings.ExePath));
    else
        m_registry.deleteValue(run, ProgramIdentity::RunValueName);
    m_registry.closeKey(run);
}

QString SettingStorage::portDevice(int port) const {
    return mappedDevice(m_registry, port);
}

QString SettingStorage::setPortDevice(int port, const QString& device) {
    if (mapDevice(m_registry, port, device))
        return QString();
    return QStringLiteral("the port map could not be stored in %1")
        .arg(hiveFile(m_registry, Registry::Hive::LocalMachine));
}
