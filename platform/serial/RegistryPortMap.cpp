#include "RegistryPortMap.h"

#include "platform/registry/Registry.h"

#include <array>

namespace {

const QString kPortMapKey = QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM");

// The device the map names for the port, or an empty text.
QString mappedDevice(Registry& registry, int port) {
    Registry::Key key = Registry::Key::Invalid;
    if (registry.createKey(Registry::Hive::LocalMachine, kPortMapKey, QString(), &key) !=
        Registry::Status::Success)
        return {};
    QString device;
    QStringList names;
    const QString wanted = QStringLiteral("COM%1").arg(port);
    if (registry.valueNames(key, &names) == Registry::Status::Success) {
        for (const QString& name : names) {
            std::array<char, 256> buffer{};
            const auto result = registry.queryValue(key, name, buffer);
            if (result.status != Registry::Status::Success)
                continue;
            const QByteArray data(buffer.data(), qsizetype(result.size));
            if (Registry::stringFromData(data).trimmed().compare(wanted, Qt::CaseInsensitive) ==
                0) {
                device = name;
                break;
            }
        }
    }
    registry.closeKey(key);
    return device;
}

} // namespace

DeviceResolver registryPortMap(Registry& registry) {
    return [&registry](int port) {
        if (port < 1)
            return QString();
        const QString device = mappedDevice(registry, port);
        return device.isEmpty() ? defaultDevicePath(port) : device;
    };
}
