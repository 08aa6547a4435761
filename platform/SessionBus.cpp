#include "platform/SessionBus.h"

#include <QByteArray>
#include <QtGlobal>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const char* const AddressVariable = "DBUS_SESSION_BUS_ADDRESS";
// An address of a transport no D-Bus library knows: connecting fails at
// once, without a file, a socket or a process being touched.
const QByteArray NoBusAddress = QByteArrayLiteral("none:");

// The bus a user session keeps at $XDG_RUNTIME_DIR/bus, which the D-Bus
// library takes when no address is set: a socket of the user's own.
bool userBusListens() {
    const QByteArray folder = qgetenv("XDG_RUNTIME_DIR");
    if (folder.isEmpty())
        return false;
    const QByteArray socket = folder + "/bus";
    struct stat info {};
    return ::stat(socket.constData(), &info) == 0 && S_ISSOCK(info.st_mode) &&
           info.st_uid == ::getuid();
}

} // namespace

bool SessionBus::present() {
    const QByteArray address = qgetenv(AddressVariable);
    if (!address.isEmpty())
        return address != NoBusAddress;
    return userBusListens();
}

void SessionBus::neverStartOne() {
    if (!present())
        qputenv(AddressVariable, NoBusAddress);
}
