#pragma once

#include <QString>

// Lines for the terminal a program was started from (or the journal that
// keeps a service's standard error), each flushed at once so that lines of
// standard output and standard error keep their order when both go to one
// place. A line is one line whatever it quotes: its control characters (a
// line feed in a server's reply, an escape in a message or a file name) are
// written escaped (platform/VisibleText.h), so nothing from outside starts a
// line of its own or moves the terminal's cursor.
namespace TerminalOutput {

void standardOutput(const QString& line);
void standardError(const QString& line);

// Whether standard input is a terminal (someone types), not a file or a pipe.
bool standardInputIsTerminal();

} // namespace TerminalOutput
