// Runs the command-line modes exactly as the program's main does before it
// builds anything of the desktop; arguments that ask for no command-line
// mode end with status 3, where the program would start on the desktop or
// run headless.

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
    if (programRole(argc, argv) != ProgramRole::CommandLine)
        return 3;
    return runCommandLine(argc, argv);
}
