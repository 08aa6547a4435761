#include "platform/tray/TrayKind.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QGuiApplication>
#include <QVariant>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");

// Whether the watcher says a host shows its items. Read through the
// watcher's introspection, as Qt reads it: a watcher that does not declare
// the property is no StatusNotifier tray for Qt either.
bool hostRegistered() {
    if (!SessionBus::present())
        return false;
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface watcher(WatcherService, WatcherPath, WatcherService, bus);
    return watcher.isValid() && watcher.property("IsStatusNotifierHostRegistered").toBool();
}

TrayKind decide() {
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return TrayKind::StatusNotifier;
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return TrayKind::Embedding;
    return hostRegistered() ? TrayKind::StatusNotifier : TrayKind::Embedding;
}

} // namespace

TrayKind TrayKinds::desktop() {
    static const TrayKind kind = decide();
    return kind;
}
