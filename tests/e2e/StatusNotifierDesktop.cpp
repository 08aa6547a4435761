// What a desktop with a StatusNotifier tray runs on the session bus, reduced
// to what the end-to-end test needs: the StatusNotifierWatcher with a host
// registered (so Qt puts its icons there) and the notification service that
// shows a tray icon's messages. It prints one line on standard output for
// each thing that happens:
//   ready                  the watcher and the notification service are on the bus
//   item SERVICE           an item registered (its bus name)
//   gone SERVICE           a registered item left the bus
//   notify SUMMARY|BODY    a notification was asked for (line breaks as \n)
// The test itself plays the host: it calls the item's Activate and its menu
// with gdbus.

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusServiceWatcher>
#include <QStringList>
#include <QVariantMap>
#include <cstdio>

namespace {

void say(const QString& line) {
    std::fputs(line.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace

// org.kde.StatusNotifierWatcher with a host always registered. Qt reads
// IsStatusNotifierHostRegistered through the introspection, which lists the
// properties below.
class Watcher : public QObject, protected QDBusContext {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ RegisteredStatusNotifierItems)
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ IsStatusNotifierHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ ProtocolVersion)

public:
    explicit Watcher(QDBusConnection bus) : m_bus(bus) {
        m_leaving.setConnection(bus);
        m_leaving.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
        connect(&m_leaving, &QDBusServiceWatcher::serviceUnregistered, this,
                [this](const QString& service) {
                    if (m_items.removeAll(service) == 0)
                        return;
                    m_leaving.removeWatchedService(service);
                    say(QStringLiteral("gone ") + service);
                    Q_EMIT StatusNotifierItemUnregistered(service);
                });
    }

    QStringList RegisteredStatusNotifierItems() const { return m_items; }
    bool IsStatusNotifierHostRegistered() const { return true; }
    int ProtocolVersion() const { return 0; }

public Q_SLOTS:
    // Items name themselves by bus name, or by object path on their own
    // connection.
    void RegisterStatusNotifierItem(const QString& service) {
        const QString item = service.startsWith(u'/') ? message().service() : service;
        if (m_items.contains(item))
            return;
        m_items.append(item);
        m_leaving.addWatchedService(item);
        say(QStringLiteral("item ") + item);
        Q_EMIT StatusNotifierItemRegistered(item);
    }
    void RegisterStatusNotifierHost(const QString&) { Q_EMIT StatusNotifierHostRegistered(); }

Q_SIGNALS:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierItemUnregistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QDBusConnection m_bus;
    QDBusServiceWatcher m_leaving;
    QStringList m_items;
};

// org.freedesktop.Notifications: records each notification.
class Notifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public Q_SLOTS:
    uint Notify(const QString&, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap&, int) {
        QString text = summary + u'|' + body;
        text.replace(u'\n', QStringLiteral("\\n"));
        say(QStringLiteral("notify ") + text);
        return ++m_last;
    }
    QStringList GetCapabilities() { return {QStringLiteral("body")}; }
    void CloseNotification(uint) {}
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion) {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("notifications");
    }

private:
    uint m_last = 0;
};

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        std::fputs("no session bus\n", stderr);
        return 1;
    }
    Watcher watcher(bus);
    Notifications notifications;
    const auto contents = QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                          QDBusConnection::ExportAllProperties;
    if (!bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), &watcher, contents) ||
        !bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &notifications,
                            contents) ||
        !bus.registerService(QStringLiteral("org.kde.StatusNotifierWatcher")) ||
        !bus.registerService(QStringLiteral("org.freedesktop.Notifications"))) {
        std::fprintf(stderr, "cannot serve on the bus: %s\n",
                     bus.lastError().message().toUtf8().constData());
        return 1;
    }
    say(QStringLiteral("ready"));
    return app.exec();
}

#include "StatusNotifierDesktop.moc"
