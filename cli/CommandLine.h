#pragma once

#include "cli/CommandEnvironment.h"
#include "cli/CommandTable.h"

#include <QString>
#include <QStringList>

// The front ends of the program.
enum class ProgramRole {
    Desktop,     // the main window and the tray icon
    Headless,    // the schedule without a desktop (--headless)
    CommandLine, // a command-line mode (--list, --add, --send, ...)
};

// The program's command-line modes: the day list of a date, adding and
// removing items, the purge of old data, the modem commands of a page, a
// page sent now (through the channel set, or one asked for), every setting
// read, written and listed, and the items as an iCalendar file out and in.
// They work on the same day files and settings as the desktop
// program, through the same routines, and end with an exit status: 0 done,
// 1 refused input or a failed page (one line on standard error naming the
// field and the reason), 2 a usage error. Nothing here needs a display.
// Each family of commands keeps its rows of the table and its handlers in a
// file of its own (cli/CommandFamily.h); this class routes to them.
class CommandLine {
public:
    enum ExitStatus : int { Success = 0, Refused = 1, UsageError = 2 };

    using Writer = CommandEnvironment::Writer;
    using Stream = CommandEnvironment::Stream;
    using Environment = CommandEnvironment;

    explicit CommandLine(Environment environment);

    // Runs what the arguments ask for (the first is the program) and gives the exit status.
    int run(const QStringList& arguments);

    // The front end the arguments ask for. --headless alone (beside the
    // desktop toolkit's own options) is the schedule without a desktop. A
    // command-line mode is asked for by an option of the program's own, a
    // word that is not the value of one of the toolkit's options (-platform
    // offscreen), or an option neither knows (a usage error, --headless
    // beside another command included). Otherwise the desktop program starts.
    static ProgramRole roleOf(const QStringList& arguments);
    // The arguments without the desktop toolkit's own options.
    static QStringList withoutToolkitOptions(const QStringList& arguments);
    // The --help text.
    static QString helpText();
    // The commands, their options and the texts --help shows of them.
    static const CommandTable& commands();
    // The manual page of the program, in the man macros.
    static QString manPage();

private:
    Environment m_env;
};

// The front end the program's arguments ask for.
ProgramRole programRole(int argc, char** argv);

// Runs the command-line mode the program's arguments ask for, without any
// window-system object (a core application only), and gives its exit status.
int runCommandLine(int argc, char** argv);
