#pragma once

// The desktop's session bus, as far as the program uses it. Without a bus
// address in the environment the D-Bus library would start a bus of its own
// through the X display (a dbus-daemon that outlives the program and writes
// ~/.dbus); the program never starts one: no bus, no bus.
namespace SessionBus {

// Whether a session bus runs that the program may talk to: its address is
// in the environment, or the user's bus listens in the runtime folder.
bool present();

// When no session bus runs, gives the process an address that names none,
// so that nothing in the process (the kind of tray, Qt's tray and
// accessibility) starts one; they find no bus at once. Called before the
// application object is made.
void neverStartOne();

} // namespace SessionBus
