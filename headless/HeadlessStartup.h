#pragma once

// The start of the program without a desktop (--headless), beside the
// desktop start: the same one-copy check and paging runtime, with the
// schedule of HeadlessSchedule and no window.
namespace HeadlessStartup {

// Runs the headless schedule until SIGTERM or SIGINT and gives the exit
// status: 0 after a clean end, 1 when another copy of the program runs, the
// settings are incomplete or the key map cannot be read (one line on
// standard error says which).
int run(int argc, char** argv);

} // namespace HeadlessStartup
