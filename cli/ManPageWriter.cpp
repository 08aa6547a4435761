// Writes the program's manual page (roff, the man macros) to the file
// given, at build time, so the page describes the command table as built.
#include "cli/CommandLine.h"

#include <QFile>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: tq-man-page FILE\n", stderr);
        return 2;
    }
    QFile page(QString::fromLocal8Bit(argv[1]));
    const QByteArray text = CommandLine::manPage().toUtf8();
    if (!page.open(QIODevice::WriteOnly | QIODevice::Truncate) || page.write(text) != text.size())
        return 1;
    return 0;
}
