#pragma once

#include <QString>

// The program's two executables. The command users know (bin/) runs the
// headless schedule and the command-line modes on Qt Core and Network alone;
// for the desktop it hands its process to the desktop front end, which lies
// in its own folder (libexec/) and alone loads Qt Widgets, Gui and D-Bus.
// The build tree lays them out as an installation does.
namespace ProgramFiles {

// The command users start, also as seen from the desktop front end: beside
// it lies the delivered data.
QString commandPath();

// The desktop front end beside the command: what the autostart entry names,
// so that a start at login goes straight to the desktop.
QString desktopPath();

// Replaces this process with the desktop front end, with the same arguments
// and environment (the process, its number and its standard streams stay).
// Returns only when that fails, with the exit status to end with, having
// said why on standard error.
int runDesktop(char** argv);

} // namespace ProgramFiles
