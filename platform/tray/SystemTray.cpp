#include "platform/tray/SystemTray.h"

#include "platform/tray/WindowProcedure.h"

#include <QMenu>
#include <QWidget>
#include <vector>

namespace {

constexpr int TipCharacters = 63; // the tip field holds 64 with its closing zero

// The tip as the tray shows it: up to the first zero character, at most 63.
QString tipOf(const QString& szTip) {
    const qsizetype end = szTip.indexOf(QChar(0));
    return (end < 0 ? szTip : szTip.left(end)).left(TipCharacters);
}

} // namespace

// The kind is asked right before Qt first looks for a tray (the probe), when
// Qt settles the kind its icons use for the whole run; the answer comes on
// the event loop, while the start goes on.
SystemTray::SystemTray(QObject* parent)
    : SystemTray(&SystemTray::available, TrayKind::Embedding, parent) {
    m_kindKnown = false;
    TrayKinds::ask(this, [this](TrayKind kind) {
        m_kind = kind;
        m_kindKnown = true;
    });
}

SystemTray::SystemTray(std::function<bool()> trayProbe, QObject* parent)
    : SystemTray(std::move(trayProbe), TrayKind::Embedding, parent) {}

SystemTray::SystemTray(std::function<bool()> trayProbe, TrayKind kind, QObject* parent)
    : QObject(parent), m_trayProbe(std::move(trayProbe)), m_kind(kind) {
    m_available = m_trayProbe && m_trayProbe();
    m_poll.setInterval(PollInterval);
    connect(&m_poll, &QTimer::timeout, this, &SystemTray::checkAvailability);
    m_poll.start();
}

SystemTray::~SystemTray() {
    m_poll.stop();
    for (auto& [key, entry] : m_icons)
        delete entry.icon;
    m_icons.clear();
}

bool SystemTray::available() {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool SystemTray::Shell_NotifyIcon(int dwMessage, const NOTIFYICONDATA& data) {
    switch (dwMessage) {
    case NIM_ADD:
        return add(data);
    case NIM_MODIFY:
        return modify(data);
    case NIM_DELETE:
        return remove({data.hWnd, data.uID});
    default:
        return false;
    }
}

QSystemTrayIcon* SystemTray::icon(QWidget* hWnd, unsigned uID) const {
    const auto entry = m_icons.find({hWnd, uID});
    return entry == m_icons.end() ? nullptr : entry->second.icon;
}

bool SystemTray::setMenu(QWidget* hWnd, unsigned uID, QMenu* menu) {
    QSystemTrayIcon* trayIcon = icon(hWnd, uID);
    if (!trayIcon)
        return false;
    trayIcon->setContextMenu(menu);
    return true;
}

void SystemTray::checkAvailability() {
    const bool now = m_trayProbe && m_trayProbe();
    if (now == m_available)
        return;
    m_available = now;
    Q_EMIT availabilityChanged(now);
}

bool SystemTray::add(const NOTIFYICONDATA& data) {
    if (!data.hWnd)
        return false;
    const Key key{data.hWnd, data.uID};
    if (m_icons.contains(key))
        return false;
    Entry entry;
    entry.icon = new QSystemTrayIcon(this);
    apply(entry, data);
    connect(entry.icon, &QSystemTrayIcon::activated, this,
            [this, key](QSystemTrayIcon::ActivationReason reason) { activated(key, reason); });
    // The icons of a window go with it, as the tray drops a dead window's icons.
    connect(data.hWnd, &QObject::destroyed, this, [this, hWnd = data.hWnd] { forgetWindow(hWnd); });
    // Shown also without a tray: the icon appears when a tray host arrives.
    entry.icon->show();
    m_icons.emplace(key, entry);
    checkAvailability();
    return m_available;
}

bool SystemTray::modify(const NOTIFYICONDATA& data) {
    const auto entry = m_icons.find({data.hWnd, data.uID});
    if (entry == m_icons.end())
        return false;
    apply(entry->second, data);
    return true;
}

bool SystemTray::remove(const Key& key) {
    const auto entry = m_icons.find(key);
    if (entry == m_icons.end())
        return false;
    QSystemTrayIcon* icon = entry->second.icon;
    m_icons.erase(entry);
    icon->hide();
    // Later, so an icon deleted from inside its own activated signal stays
    // alive until the signal has returned.
    icon->deleteLater();
    return true;
}

// Only the fields the flags name change, as the tray record prescribes.
void SystemTray::apply(Entry& entry, const NOTIFYICONDATA& data) {
    if (data.uFlags & NIF_ICON)
        entry.icon->setIcon(data.hIcon);
    if (data.uFlags & NIF_TIP)
        entry.icon->setToolTip(tipOf(data.szTip));
    if (data.uFlags & NIF_MESSAGE) {
        entry.notifies = true;
        entry.callbackMessage = data.uCallbackMessage;
    }
}

void SystemTray::activated(const Key& key, QSystemTrayIcon::ActivationReason reason) {
    if (!m_kindKnown) {
        m_kind = TrayKinds::desktop();
        m_kindKnown = true;
    }
    // A StatusNotifier host's call is answered at once and the window gets
    // the message right after: a message box the window opens for it must
    // not hold the host's call open.
    if (m_kind == TrayKind::StatusNotifier)
        QMetaObject::invokeMethod(
            this, [this, key, reason] { deliver(key, reason); }, Qt::QueuedConnection);
    else
        deliver(key, reason);
}

void SystemTray::deliver(const Key& key, QSystemTrayIcon::ActivationReason reason) {
    std::vector<int> mouseMessages;
    switch (reason) {
    case QSystemTrayIcon::Trigger:
        // A click on an embedding tray; the host's Activate on a
        // StatusNotifier tray, which stands for the double-click there.
        if (m_kind == TrayKind::StatusNotifier)
            mouseMessages = {WM_LBUTTONDBLCLK};
        else
            mouseMessages = {WM_LBUTTONDOWN, WM_LBUTTONUP};
        break;
    case QSystemTrayIcon::DoubleClick:
        mouseMessages = {WM_LBUTTONDBLCLK};
        break;
    case QSystemTrayIcon::Context:
        mouseMessages = {WM_RBUTTONDOWN, WM_RBUTTONUP};
        break;
    case QSystemTrayIcon::MiddleClick:
        mouseMessages = {WM_MBUTTONDOWN, WM_MBUTTONUP};
        break;
    default:
        return;
    }
    for (const int mouseMessage : mouseMessages) {
        // Looked up for every message: a window may delete its icon in between.
        const auto entry = m_icons.find(key);
        if (entry == m_icons.end() || !entry->second.notifies)
            return;
        WindowProcedure::SendMessage(key.first, entry->second.callbackMessage,
                                     static_cast<qintptr>(key.second), mouseMessage);
    }
}

void SystemTray::forgetWindow(QWidget* hWnd) {
    for (auto entry = m_icons.begin(); entry != m_icons.end();) {
        if (entry->first.first == hWnd) {
            entry->second.icon->hide();
            entry->second.icon->deleteLater();
            entry = m_icons.erase(entry);
        } else {
            ++entry;
        }
    }
}
