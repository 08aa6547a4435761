#pragma once

#include <QString>

// Lines for the terminal a program was started from, each flushed at once so
// that lines of standard output and standard error keep their order when
// both go to one place.
namespace TerminalOutput {

void standardOutput(const QString& line);
void standardError(const QString& line);

} // namespace TerminalOutput
