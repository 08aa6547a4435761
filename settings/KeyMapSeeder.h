#pragma once

#include <QString>
#include <QStringList>

// Installation of the key map delivered with the program: when the
// program's folder holds no KeyMap.dat, the delivered one is copied there.
namespace KeyMapSeeder {

// The folders the delivered KeyMap.dat is looked for in, first match wins:
// the data folder beside an installed program, the configured install data
// folder, and the source tree's resources when running from a build tree.
QStringList deliveredDataFolders();

// Copies KeyMap.dat from the first of dataFolders that has one into
// programFolder, unless programFolder already holds one (which is never
// touched). True when programFolder holds a KeyMap.dat afterwards.
bool seedKeyMap(const QString& programFolder, const QStringList& dataFolders);
bool seedKeyMap(const QString& programFolder);

} // namespace KeyMapSeeder
