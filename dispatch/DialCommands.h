#pragma once

#include "dispatch/SplicePagingSequence.h"
#include "settings/SettingsCheck.h"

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
// The most dial commands one page may take (600 characters of dial text,
// about 280 letters with the usual key map): a longer page would hold the
// line for minutes, so it is refused before anything is dialled.
inline constexpr int MostPerPage = 20;
static_assert(ChunkLength == SettingsCheck::LongestCode, "a key map code fits in one dial command");

// The number of dial commands the page needs.
qsizetype countOf(const PagingSplice& splice);
// Why the page is too long to dial, or empty.
QString pageProblem(const PagingSplice& splice);
} // namespace DialCommand
