#pragma once

#include "SplicePagingSequence.h"

#include <QChar>
#include <QStringList>

// The commands a page sends to the modem, in order, each without the
// carriage return that ends it on the line: "AT", then DialPrefix with the
// next (at most) 30 characters of DialText and ";" for as many dial
// commands as DialText needs, then "ATH". The modem is asked for "OK" after
// every command but the last. SendPage sends exactly these; the command
// line's dial plan prints them.
QStringList DialCommands(const PagingSplice& splice);

namespace DialCommand {
inline constexpr int ChunkLength = 30;     // DialText characters per dial command
inline constexpr QChar End = QChar(u'\r'); // ends every command on the line
} // namespace DialCommand
