#pragma once

// The start of the desktop program: builds the real services of the run,
// loads the main window hidden and runs the event loop until the window
// unloads; gives the exit status.
namespace DesktopStartup {

int run(int argc, char** argv);

} // namespace DesktopStartup
