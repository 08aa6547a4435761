#pragma once

// The start of the program without a desktop (--headless), beside the
// desktop start: the same one-copy check and paging runtime, with the
// schedule of HeadlessSchedule and no window.
namespace HeadlessStartup {

// The exit status when the settings do not let the program page (a setting
// blank, the key map unusable): starting again cannot help until the user
// sets them, so a service manager is told to stop trying (78, "a
// configuration error", as sysexits and systemd call it).
constexpr int SettingsIncomplete = 78;

// Runs the headless schedule until SIGTERM or SIGINT and gives the exit
// status: 0 after a clean end, 1 when another copy of the program runs,
// SettingsIncomplete when the settings are incomplete or the key map cannot
// be read (one line on standard error says which).
int run(int argc, char** argv);

} // namespace HeadlessStartup
