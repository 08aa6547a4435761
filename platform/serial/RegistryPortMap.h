#pragma once

#include "platform/serial/DeviceResolver.h"

class Registry;

// Resolves port numbers through the machine's port map: the key
// HKEY_LOCAL_MACHINE "HARDWARE\DEVICEMAP\SERIALCOMM" holds one text value per
// mapped port, named by the device path with the data "COMn"
// ("/dev/ttyACM0" = "COM3"). A port the map does not name follows the usual
// rule, port n on /dev/ttyS{n-1}. The map is read anew at every lookup, so
// an edit takes effect at the next opening of the port.
DeviceResolver registryPortMap(Registry& registry);

// The device the map puts behind the port, or an empty text when it names none.
QString mappedDevice(Registry& registry, int port);
// Puts the device behind the port in the form a value written by hand has
// (named by the device path, the data "COMn" with its NUL), after taking any
// other device the map had behind the port off it; an empty device leaves
// the port to the usual rule. Every other value of the map stays. False
// when the change could not be stored.
bool mapDevice(Registry& registry, int port, const QString& device);
