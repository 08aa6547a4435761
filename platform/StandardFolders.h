#pragma once

#include <QString>

// The per-user folders the program keeps its files in, following the
// freedesktop base directory rules ($XDG_DATA_HOME, $XDG_CONFIG_HOME,
// $XDG_STATE_HOME).
namespace StandardFolders {

// The program's folder: day files, Temp.pdt and KeyMap.dat.
QString programFolder();
// Where the registry hives are kept.
QString configFolder();
// What the program keeps for the user to read: the page log.
QString stateFolder();
// Where freedesktop autostart entries live.
QString autostartFolder();
// Creates the folder (and its parents) when missing; true when it exists afterwards.
bool ensureFolder(const QString& path);
// The same for a folder that holds settings: a folder it creates is open to
// the user alone (an existing one keeps its mode).
bool ensurePrivateFolder(const QString& path);

} // namespace StandardFolders
