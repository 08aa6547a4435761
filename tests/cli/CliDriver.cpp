// Runs the command-line modes exactly as the program's main does before it
// builds anything of the desktop; arguments that ask for no command-line
// mode end with status 3, where the program would start on the desktop.

#include "cli/CommandLine.h"

int main(int argc, char** argv) {
    if (const auto status = runCommandLine(argc, argv))
        return *status;
    return 3;
}
