#pragma once

#include <QString>
#include <QStringList>

// Installation of the key map delivered with the program: when the
// program's folder holds no KeyMap.dat, the delivered one is copied there.
namespace KeyMapSeeder {

// Copies KeyMap.dat from the first of dataFolders that has one into
// programFolder, unless programFolder already holds one (which is never
// touched). True when programFolder holds a KeyMap.dat afterwards.
bool seedKeyMap(const QString& programFolder, const QStringList& dataFolders);
// The same from the program's delivered data folders.
bool seedKeyMap(const QString& programFolder);

} // namespace KeyMapSeeder
