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
// Creates the folder (and its parents) when missing; true when it exists
// afterwards. Every folder it creates is open to the user alone (mode 0700,
// whatever the umask); an existing one keeps the mode the user gave it.
bool ensureFolder(const QString& path);
// The same, named for the folders that hold settings and secrets.
bool ensurePrivateFolder(const QString& path);

} // namespace StandardFolders
