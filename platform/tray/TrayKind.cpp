#include "platform/tray/TrayKind.h"

#include "platform/SessionBus.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>
#include <QPointer>
#include <QVariant>
#include <memory>

namespace {

const QString WatcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString WatcherPath = QStringLiteral("/StatusNotifierWatcher");
const QString HostProperty = QStringLiteral("IsStatusNotifierHostRegistered");

std::optional<TrayKind> settled; // the answer of this run, once known

// Whether the watcher says a host shows its items. Read through the
// watcher's introspection, as Qt reads it: a watcher that does not declare
// the property is no StatusNotifier tray for Qt either.
bool hostRegistered() {
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusInterface watcher(WatcherService, WatcherPath, WatcherService, bus);
    return watcher.isValid() && watcher.property(HostProperty.toLatin1().constData()).toBool();
}

TrayKind settle(TrayKind kind) {
    settled = kind;
    return kind;
}

// Whether the watcher's introspection declares the property on its interface.
bool declaresHostProperty(const QString& introspection) {
    const qsizetype interface =
        introspection.indexOf(QStringLiteral("<interface name=\"%1\"").arg(WatcherService));
    if (interface < 0)
        return false;
    const qsizetype end = introspection.indexOf(QStringLiteral("</interface>"), interface);
    const qsizetype property =
        introspection.indexOf(QStringLiteral("<property name=\"%1\"").arg(HostProperty), interface);
    return property >= 0 && (end < 0 || property < end);
}

// Calls `method` on the watcher without waiting; `then` gets the reply on
// the event loop while `context` lives.
void callWatcher(const QDBusConnection& bus, const QString& interface, const QString& method,
                 const QVariantList& arguments, QObject* context,
                 std::function<void(const QDBusMessage&)> then) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(WatcherService, WatcherPath, interface, method);
    call.setArguments(arguments);
    auto* pending = new QDBusPendingCallWatcher(bus.asyncCall(call), context);
    QObject::connect(pending, &QDBusPendingCallWatcher::finished, context,
                     [pending, then = std::move(then)] {
                         pending->deleteLater();
                         then(pending->reply());
                     });
}

} // namespace

std::optional<TrayKind> TrayKinds::fromEnvironment() {
    if (settled)
        return settled;
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return settle(TrayKind::StatusNotifier);
    if (platform != QLatin1String("xcb") || !SessionBus::present())
        return settle(TrayKind::Embedding);
    return std::nullopt;
}

TrayKind TrayKinds::desktop() {
    if (const std::optional<TrayKind> known = fromEnvironment())
        return *known;
    return settle(hostRegistered() ? TrayKind::StatusNotifier : TrayKind::Embedding);
}

void TrayKinds::ask(QObject* context, std::function<void(TrayKind)> answer) {
    if (const std::optional<TrayKind> known = fromEnvironment()) {
        answer(*known);
        return;
    }
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) {
        answer(settle(TrayKind::Embedding));
        return;
    }
    // Every reply that is not the watcher declaring and reporting a host
    // (no watcher, an error, a bus that does not answer) is the embedding kind.
    auto told = [answer](TrayKind kind) {
        if (!settled)
            settle(kind);
        answer(*settled);
    };
    callWatcher(
        bus, QStringLiteral("org.freedesktop.DBus.Introspectable"), QStringLiteral("Introspect"),
        {}, context, [bus, context, told](const QDBusMessage& introspection) {
            if (introspection.type() != QDBusMessage::ReplyMessage ||
                introspection.arguments().isEmpty() ||
                !declaresHostProperty(introspection.arguments().constFirst().toString())) {
                told(TrayKind::Embedding);
                return;
            }
            callWatcher(
                bus, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                {WatcherService, HostProperty}, context, [told](const QDBusMessage& value) {
                    const bool registered =
                        value.type() == QDBusMessage::ReplyMessage &&
                        !value.arguments().isEmpty() &&
                        value.arguments().constFirst().value<QDBusVariant>().variant().toBool();
                    told(registered ? TrayKind::StatusNotifier : TrayKind::Embedding);
                });
        });
}
