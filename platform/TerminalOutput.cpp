#include "platform/TerminalOutput.h"

#include "platform/VisibleText.h"

#include <cstdio>
#include <unistd.h>

namespace {

void writeLine(std::FILE* stream, const QString& line) {
    std::fputs((VisibleText::of(line) + u'\n').toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

void TerminalOutput::standardOutput(const QString& line) {
    writeLine(stdout, line);
}

void TerminalOutput::standardError(const QString& line) {
    writeLine(stderr, line);
}

bool TerminalOutput::standardInputIsTerminal() {
    return ::isatty(STDIN_FILENO) == 1;
}
