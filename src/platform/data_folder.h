#pragma once
// The read-only program data folder (catalogues, main ini file, "StructureNames.ini", icons,
// symbols, help): KOR_DATA_DIR when set, else <folder of the executable>/../share/kor-software,
// which holds in the build tree as in an installed prefix.

#include <QString>

namespace kor::platform {

QString programDataDir();
// Path of a file in the program data folder.
QString programDataFile(const QString& name);

}  // namespace kor::platform
