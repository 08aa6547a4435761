#pragma once

#include <QString>
#include <QStringList>

// The data delivered with the program (the key map, the help document),
// installed in share/<program folder>/ beside the program's bin/ folder. The
// build tree lays its programs and data out the same way, so a program
// finds its data alike wherever it runs from; it never looks into a source
// checkout.
namespace DeliveredData {

// The folders to look in, first match wins: share/<folder> beside the
// running program, then the data folder the build was configured to
// install to.
QStringList folders();

// The path of a delivered file in the first folder that holds it, or an
// empty text when none does.
QString find(const QString& fileName, const QStringList& searchFolders = folders());

} // namespace DeliveredData
