#include "platform/serial/RegistryPortMap.h"

#include "platform/registry/Registry.h"

#include <array>

namespace {

const QString kPortMapKey = QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM");

// The port a value of the map serves ("COM3"), as the data names it.
QString servedPort(Registry& registry, Registry::Key key, const QString& name) {
    std::array<char, 256> buffer{};
    const auto result = registry.queryValue(key, name, buffer);
    if (result.status != Registry::Status::Success)
        return {};
    return Registry::stringFromData(QByteArray(buffer.data(), qsizetype(result.size))).trimmed();
}

bool isPort(const QString& served, int port) {
    return served.compare(QStringLiteral("COM%1").arg(port), Qt::CaseInsensitive) == 0;
}

} // namespace

QString mappedDevice(Registry& registry, int port) {
    Registry::Key key = Registry::Key::Invalid;
    if (registry.createKey(Registry::Hive::LocalMachine, kPortMapKey, QString(), &key) !=
        Registry::Status::Success)
        return {};
    QString device;
    QStringList names;
    if (registry.valueNames(key, &names) == Registry::Status::Success) {
        for (const QString& name : names) {
            if (isPort(servedPort(registry, key, name), port)) {
                device = name;
                break;
            }
        }
    }
    registry.closeKey(key);
    return device;
}

bool mapDevice(Registry& registry, int port, const QString& device) {
    Registry::Key key = Registry::Key::Invalid;
    if (registry.createKey(Registry::Hive::LocalMachine, kPortMapKey, QString(), &key) !=
        Registry::Status::Success)
        return false;
    bool stored = true;
    QStringList names;
    registry.valueNames(key, &names);
    for (const QString& name : names) {
        if (name != device && isPort(servedPort(registry, key, name), port))
            stored = registry.deleteValue(key, name) == Registry::Status::Success && stored;
    }
    if (!device.isEmpty())
        stored = registry.setValue(key, device, Registry::ValueType::String,
                                   Registry::stringData(QStringLiteral("COM%1").arg(port))) ==
                     Registry::Status::Success &&
                 stored;
    registry.closeKey(key);
    return stored;
}

DeviceResolver registryPortMap(Registry& registry) {
    return [&registry](int port) {
        if (port < 1)
            return QString();
        const QString device = mappedDevice(registry, port);
        return device.isEmpty() ? defaultDevicePath(port) : device;
    };
}
