#pragma once

#include <functional>
#include <optional>

class QObject;

// The two kinds of system tray a Linux desktop offers. An embedding tray
// (XEmbed) takes the icon as a small window and reports real mouse clicks
// on it. A StatusNotifier tray (KDE Plasma, GNOME's AppIndicator extension,
// the XFCE and Budgie panels) hosts the icon as an item over D-Bus: its host
// calls Activate for the primary action and shows the item's menu itself;
// it never reports a double-click.
enum class TrayKind { Embedding, StatusNotifier };

namespace TrayKinds {

// The kind of tray Qt puts the program's icons into on this desktop, decided
// as Qt decides it: on X11 the StatusNotifier kind when a StatusNotifierWatcher
// on the session bus reports a registered host, the embedding kind otherwise
// (at once when no session bus runs: none is started to ask);
// on Wayland always the StatusNotifier kind. Asked once per run, as Qt does;
// this form waits for the bus's answer.
TrayKind desktop();

// What the platform and the environment tell without asking the bus (the
// display's platform; no session bus at all); empty when only the session
// bus's StatusNotifierWatcher can tell.
std::optional<TrayKind> fromEnvironment();

// The same answer as desktop() without holding up the caller: given at once
// when the environment or an earlier question tells, otherwise asked of the
// watcher on the event loop and given to `answer` when it replies (not at
// all when `context` has gone by then). Later calls of desktop() take it.
void ask(QObject* context, std::function<void(TrayKind)> answer);

} // namespace TrayKinds
