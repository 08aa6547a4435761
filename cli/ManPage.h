#pragma once

#include <QString>

class CommandTable;

// The program's manual page, in the man macros: the synopsis, each command
// and option of the command table with its examples (so the page describes
// what the program takes), the messages, the schedule as a user service, the
// exit status, the environment, the files and where to read more. Example
// lines are laid out to stay inside 80 columns where man shows them.
namespace ManPage {

QString write(const CommandTable& table, const QString& version);

} // namespace ManPage
