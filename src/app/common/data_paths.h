#pragma once
// Where the program finds its data. The program data folder (catalogues, main ini file,
// "StructureNames.ini", icons, help) is read-only: KOR_DATA_DIR when set, else
// <folder of the executable>/../share/kor-software, which holds in the build tree as in an
// installed prefix. What the program writes ("Results", "TestResults") lives in the user's
// data folder.

#include <QString>

namespace kor::app {

QString programDataDir();
// Path of a file in the program data folder.
QString programDataFile(const QString& name);
// The user's writable data folder (created on demand).
QString userDataDir();
// "Results": downloads and the default folder of the open dialog (created on demand).
QString resultsDir();
QString testResultsDir();

}  // namespace kor::app
