// The program's start: the arguments pick the front end, and each front end
// builds what it needs itself. The headless schedule and the command-line
// modes never build anything of the desktop, so they run without a display.

#include "cli/CommandLine.h"
#include "headless/HeadlessStartup.h"
#include "shell/DesktopStartup.h"

int main(int argc, char** argv) {
    switch (programRole(argc, argv)) {
    case ProgramRole::Headless:
        return HeadlessStartup::run(argc, argv);
    case ProgramRole::CommandLine:
        return runCommandLine(argc, argv);
    case ProgramRole::Desktop:
        break;
    }
    return DesktopStartup::run(argc, argv);
}
