#include "platform/TerminalOutput.h"

#include <cstdio>

namespace {

void writeLine(std::FILE* stream, const QString& line) {
    std::fputs((line + u'\n').toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

} // namespace

void TerminalOutput::standardOutput(const QString& line) {
    writeLine(stdout, line);
}

void TerminalOutput::standardError(const QString& line) {
    writeLine(stderr, line);
}
