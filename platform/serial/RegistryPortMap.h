#pragma once

#include "DeviceResolver.h"

class Registry;

// Resolves port numbers through the machine's port map: the key
// HKEY_LOCAL_MACHINE "HARDWARE\DEVICEMAP\SERIALCOMM" holds one text value per
// mapped port, named by the device path with the data "COMn"
// ("/dev/ttyACM0" = "COM3"). A port the map does not name follows the usual
// rule, port n on /dev/ttyS{n-1}. The map is read anew at every lookup, so
// an edit takes effect at the next opening of the port.
DeviceResolver registryPortMap(Registry& registry);
