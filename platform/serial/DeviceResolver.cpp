#include "platform/serial/DeviceResolver.h"

QString defaultDevicePath(int port) {
    if (port < 1)
        return {};
    return QStringLiteral("/dev/ttyS%1").arg(port - 1);
}
