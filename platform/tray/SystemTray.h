#pragma once

#include "platform/tray/TrayKind.h"

#include <QIcon>
#include <QObject>
#include <QString>
#include <QSystemTrayIcon>
#include <QTimer>
#include <functional>
#include <map>
#include <utility>

class QMenu;
class QWidget;

// The tray record: which window owns the icon (hWnd) and under which
// identifier (uID), and which of the other fields count (uFlags).
struct NOTIFYICONDATA {
    QWidget* hWnd = nullptr;
    unsigned uID = 0;
    unsigned uFlags = 0;
    int uCallbackMessage = 0; // sent to hWnd for mouse actions on the icon
    QIcon hIcon;
    QString szTip; // ends at the first zero character; at most 63 characters count
};

enum : unsigned { NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4 };
enum : int { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
enum : int {
    WM_MOUSEMOVE = 512,
    WM_LBUTTONDOWN = 513,
    WM_LBUTTONUP = 514,
    WM_LBUTTONDBLCLK = 515,
    WM_RBUTTONDOWN = 516,
    WM_RBUTTONUP = 517,
    WM_MBUTTONDOWN = 519,
    WM_MBUTTONUP = 520
};

// The program's icons in the desktop's system tray. Mouse actions on an icon
// reach its window as SendMessage(hWnd, uCallbackMessage, uID, mouse message):
// a click as 513 then 514, a double-click as 515, a context click as 516 then
// 517, a middle click as 519 then 520. A StatusNotifier tray has no clicks:
// its host's Activate, the icon's primary action, arrives as the double-click
// (515), the one action a window answers on an embedding tray; there each
// message comes right after the host's call is answered. An icon added
// while the desktop has no tray is kept and appears when a tray host arrives.
// One object per program, living as long as the main window.
class SystemTray : public QObject {
    Q_OBJECT

public:
    // Asks the desktop whether it has a tray (QSystemTrayIcon) and of which kind.
    explicit SystemTray(QObject* parent = nullptr);
    // For tests: trayProbe answers whether a tray is there now; kind is the
    // kind of tray the icons are in.
    explicit SystemTray(std::function<bool()> trayProbe, QObject* parent = nullptr);
    SystemTray(std::function<bool()> trayProbe, TrayKind kind, QObject* parent = nullptr);
    ~SystemTray() override;

    // Adds, modifies or deletes the icon (data.hWnd, data.uID). Adding fails
    // for a key already added; modifying and deleting fail for an unknown
    // key. Adding while no tray is available keeps the icon but returns false.
    bool Shell_NotifyIcon(int dwMessage, const NOTIFYICONDATA& data);

    // Whether the desktop has a system tray now.
    static bool available();
    // The probe's answer when last asked (at construction, when an icon was
    // added and on every poll); availabilityChanged announces each change.
    bool isAvailable() const { return m_available; }

    // The kind of tray the icons are in. The desktop's is asked on the event
    // loop, so the start does not wait for the session bus; until it is
    // known the embedding kind stands (only a click needs it, and a click
    // that comes first waits for the answer).
    TrayKind kind() const { return m_kind; }

    // Gives the icon (hWnd, uID) a menu: shown for a context click on an
    // embedding tray, offered by the host as the item's menu on a
    // StatusNotifier tray. Null takes the menu away. The caller keeps the
    // menu, which must outlive the icon or be taken away first. Fails for an
    // unknown key.
    bool setMenu(QWidget* hWnd, unsigned uID, QMenu* menu);

    // The icon added under (hWnd, uID), or nullptr.
    QSystemTrayIcon* icon(QWidget* hWnd, unsigned uID) const;

    // Asks whether a tray is there and announces a change; a timer calls it
    // every PollInterval milliseconds.
    void checkAvailability();

    static constexpr int PollInterval = 2000;

Q_SIGNALS:
    void availabilityChanged(bool available); // a tray host appeared or went away

private:
    using Key = std::pair<QWidget*, unsigned>;
    struct Entry {
        QSystemTrayIcon* icon = nullptr;
        bool notifies = false; // NIF_MESSAGE was given
        int callbackMessage = 0;
    };

    bool add(const NOTIFYICONDATA& data);
    bool modify(const NOTIFYICONDATA& data);
    bool remove(const Key& key);
    static void apply(Entry& entry, const NOTIFYICONDATA& data);
    void activated(const Key& key, QSystemTrayIcon::ActivationReason reason);
    void deliver(const Key& key, QSystemTrayIcon::ActivationReason reason);
    void forgetWindow(QWidget* hWnd);

    std::function<bool()> m_trayProbe;
    TrayKind m_kind = TrayKind::Embedding;
    bool m_kindKnown = true;  // false while the desktop's answer is awaited
    bool m_available = false; // last answer of the probe
    QTimer m_poll;
    std::map<Key, Entry> m_icons;
};
