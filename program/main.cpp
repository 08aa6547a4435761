// The program's start: the arguments pick the front end. The headless
// schedule and the command-line modes run here, on Qt Core and Network
// alone, so they need no display and load nothing of a desktop; the desktop
// front end is an executable of its own that this process becomes.

#include "cli/CommandLine.h"
#include "headless/HeadlessStartup.h"
#include "platform/ProgramFiles.h"

int main(int argc, char** argv) {
    switch (programRole(argc, argv)) {
    case ProgramRole::Headless:
        return HeadlessStartup::run(argc, argv);
    case ProgramRole::CommandLine:
        return runCommandLine(argc, argv);
    case ProgramRole::Desktop:
        break;
    }
    return ProgramFiles::runDesktop(argv);
}
