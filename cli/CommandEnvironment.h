#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

class Clock;

// What a command of the command line works with: the program's folder, the
// clock, and the program's standard output, error and input.
struct CommandEnvironment {
    using Writer = std::function<void(const QString& line)>;
    using Stream = std::function<void(QByteArrayView bytes)>;

    QString programFolder; // day files and KeyMap.dat
    const Clock& clock;    // today's date and the modem's waits
    Writer out;            // writes one line to standard output
    Writer err;            // writes one line to standard error
    Stream write;          // writes bytes to standard output as they are, buffered: a
                           // long listing goes out in pieces, not line by line
    // Standard input ("-" as a file), at most the given number of bytes.
    std::function<QByteArray(qint64)> readInput = {};
};
