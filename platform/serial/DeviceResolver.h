#pragma once

#include <QString>
#include <functional>

// Finds the device file that stands behind a serial port number. The program
// plugs in a resolver that consults the machine's port map; tests put a
// pseudo-terminal behind a number. An empty result means "no such port".
using DeviceResolver = std::function<QString(int port)>;

// The rule used when nothing maps the port otherwise: port n is /dev/ttyS{n-1}.
QString defaultDevicePath(int port);
