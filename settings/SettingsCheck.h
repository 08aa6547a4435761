#pragma once

#include <QString>
#include <QStringList>

struct SettingsState;

// Whether the settings let the program page, and if not, why: the one rule
// the main window's load, the schedule, the test page and the command line
// all apply.
namespace SettingsCheck {

// The settings a page needs that are blank: "COMPort" for every channel
// through the modem, "PageSequence" for tone dialing, and the settings the
// chosen channel needs by their keys ("tap.number", "wctp.url", ...).
QStringList missing(const SettingsState& settings);

// The longest code a key map row may hold: what one dial command carries of
// the dial text, so no single character needs more than one command.
inline constexpr int LongestCode = 30;

// What keeps the key map from turning every character a message may hold
// into codes the modem can dial (the two mode codes, and a code for each of
// "A" to "Z", "0" to "9", the blank, "$", "%", "&", "-", "." and "?", made of
// the digits, "*", "#" and "A" to "D" alone, at most LongestCode of them);
// empty when nothing does. A damaged KeyMap.dat (cut short, empty, or not a
// key map at all) shows here.
QString keyMapProblem(const SettingsState& settings);

// What the settings are missing in words, for a line or a box: "COMPort
// (Modem COM Port) and PageSequence (Paging Sequence) are blank".
QString missingText(const QStringList& missing);

// The command-line way to set what is missing, for a line that cannot open
// a dialog: "--set com-port VALUE and --set paging-sequence VALUE".
QString setCommands(const QStringList& missing);

} // namespace SettingsCheck
