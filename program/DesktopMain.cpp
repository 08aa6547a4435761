// The desktop front end: the main window in the tray. The program's command
// hands its process to it when the arguments ask for no other front end.

#include "shell/DesktopStartup.h"

int main(int argc, char** argv) {
    return DesktopStartup::run(argc, argv);
}
