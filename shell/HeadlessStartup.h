#pragma once

#include <QString>

class SingleInstance;

// The start of the program without a desktop (--headless), beside the
// desktop start in Startup.cpp: the same one-copy check, settings, modem
// dialogue and page log, with the schedule of HeadlessSchedule and no window.
namespace HeadlessStartup {

// What a copy of the program tells later starts about itself.
inline const QString DesktopRole = QStringLiteral("desktop");
inline const QString HeadlessRole = QStringLiteral("headless");

// Whether the arguments ask for the headless schedule: --headless and
// nothing else besides the toolkit's own options.
bool wanted(int argc, char** argv);

// Runs the headless schedule until SIGTERM or SIGINT and gives the exit
// status: 0 after a clean end, 1 when another copy of the program runs, the
// settings are incomplete or the key map cannot be read (one line on
// standard error says which).
int run(int argc, char** argv);

// A start of the desktop program met a headless copy: it has no window to
// show, and a second schedule beside it would page every item twice. Says
// so in a message box (and on standard error) naming that copy's process,
// and gives the exit status 1.
int refuseDesktopStart(const SingleInstance& instance);

// The running copy a start of the program met, in words: its process and
// whether it is the desktop program or a headless one.
QString runningCopyText(const SingleInstance& instance);

} // namespace HeadlessStartup
