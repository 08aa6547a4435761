#include "platform/SessionBus.h"
#include "tests/support/QtPrinters.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Sets the bus address and the runtime folder for one case, and puts the
// process's own back afterwards.
class BusEnvironment {
public:
    BusEnvironment(const QByteArray& address, const QByteArray& runtimeFolder)
        : m_address(qgetenv("DBUS_SESSION_BUS_ADDRESS")),
          m_hadAddress(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS")),
          m_runtime(qgetenv("XDG_RUNTIME_DIR")),
          m_hadRuntime(qEnvironmentVariableIsSet("XDG_RUNTIME_DIR")) {
        set("DBUS_SESSION_BUS_ADDRESS", address);
        set("XDG_RUNTIME_DIR", runtimeFolder);
    }
    ~BusEnvironment() {
        set("DBUS_SESSION_BUS_ADDRESS", m_hadAddress ? m_address : QByteArray());
        set("XDG_RUNTIME_DIR", m_hadRuntime ? m_runtime : QByteArray());
    }
    BusEnvironment(const BusEnvironment&) = delete;
    BusEnvironment& operator=(const BusEnvironment&) = delete;

private:
    static void set(const char* name, const QByteArray& value) {
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }

    QByteArray m_address;
    bool m_hadAddress;
    QByteArray m_runtime;
    bool m_hadRuntime;
};

// A listening socket at path, as a user's bus has in the runtime folder.
int listenAt(const QByteArray& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.constData(), sizeof address.sun_path - 1);
    EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    EXPECT_EQ(::listen(fd, 1), 0);
    return fd;
}

} // namespace

// Without a session bus the process gets an address that names none (the
// D-Bus library would otherwise start a bus of its own); a bus that runs,
// by its address or the user's socket, is left as it is.
TEST(SessionBus, NoBusIsStartedWhereNoneRunsAndARunningOneIsKept) {
    QTemporaryDir withBus;
    QTemporaryDir withoutBus;
    const QByteArray socketPath = QFile::encodeName(withBus.path()) + "/bus";
    const int listening = listenAt(socketPath);
    const QByteArray plainFile = QFile::encodeName(withoutBus.path()) + "/bus";
    QFile(QFile::decodeName(plainFile)).open(QIODevice::WriteOnly); // a file, no socket

    const struct {
        const char* name;
        QByteArray address;
        QByteArray runtimeFolder;
        bool present;
        QByteArray addressAfter; // after neverStartOne
    } cases[] = {
        {"an address", "unix:path=/run/user/1000/bus", QByteArray(), true,
         "unix:path=/run/user/1000/bus"},
        {"the user's bus socket", QByteArray(), QFile::encodeName(withBus.path()), true,
         QByteArray()},
        {"no address, no runtime folder", QByteArray(), QByteArray(), false, "none:"},
        {"an empty address, a file where the socket would be", "",
         QFile::encodeName(withoutBus.path()), false, "none:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BusEnvironment environment(c.address, c.runtimeFolder);
        EXPECT_EQ(SessionBus::present(), c.present);
        SessionBus::neverStartOne();
        EXPECT_EQ(qgetenv("DBUS_SESSION_BUS_ADDRESS"), c.addressAfter);
        EXPECT_EQ(qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS"), !c.addressAfter.isNull());
        // Once set, it stays: the bus named none is no bus.
        EXPECT_EQ(SessionBus::present(), c.present);
    }
    ::close(listening);
}
