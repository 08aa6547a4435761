#include "platform/serial/RegistryPortMap.h"
#include "platform/registry/Registry.h"
#include "platform/serial/TermiosSerialControl.h"
#include "tests/support/QtPrinters.h"
#include "tests/support/TempFolders.h"
#include "tools/ModemSimulator.h"

#include <gtest/gtest.h>

namespace {

void mapPort(Registry& registry, const QString& device, const QString& port) {
    Registry::Key key = Registry::Key::Invalid;
    ASSERT_EQ(registry.createKey(Registry::Hive::LocalMachine,
                                 QStringLiteral("HARDWARE\\DEVICEMAP\\SERIALCOMM"), QString(),
                                 &key),
              Registry::Status::Success);
    ASSERT_EQ(
        registry.setValue(key, device, Registry::ValueType::String, Registry::stringData(port)),
        Registry::Status::Success);
    registry.closeKey(key);
}

} // namespace

TEST(RegistryPortMap, MappedPortsUseTheirDeviceOthersTheUsualRule) {
    TempFolders folders;
    Registry registry = Registry::forCurrentUser();
    const DeviceResolver resolve = registryPortMap(registry);
    EXPECT_EQ(resolve(1), QStringLiteral("/dev/ttyS0"));

    mapPort(registry, QStringLiteral("/dev/ttyACM0"), QStringLiteral("COM3"));
    mapPort(registry, QStringLiteral("/dev/ttyUSB1"), QStringLiteral("com4"));
    EXPECT_EQ(resolve(3), QStringLiteral("/dev/ttyACM0"));
    EXPECT_EQ(resolve(4), QStringLiteral("/dev/ttyUSB1"));
    EXPECT_EQ(resolve(2), QStringLiteral("/dev/ttyS1"));
    EXPECT_EQ(resolve(0), QString());
}

TEST(RegistryPortMap, APortMappedToTheSimulatorReachesIt) {
    TempFolders folders;
    ModemSimulator modem;
    modem.start();
    Registry registry = Registry::forCurrentUser();
    mapPort(registry, modem.devicePath(), QStringLiteral("COM7"));

    TermiosSerialControl port(registryPortMap(registry), QString());
    port.setCommPort(7);
    port.setPortOpen(true);
    port.setOutput(QStringLiteral("AT\r"));
    ASSERT_TRUE(modem.waitForLines(1, 5000));
    EXPECT_EQ(modem.receivedLines(), QStringList{QStringLiteral("AT")});
    port.setPortOpen(false);
}
