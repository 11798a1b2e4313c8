#pragma once
// Where the program finds its data. The read-only program data folder is
// platform/data_folder.h. What the program writes ("Results", "TestResults") lives in the user's
// data folder.

#include <QString>

#include "platform/data_folder.h"

namespace kor::app {

using kor::platform::programDataDir;
using kor::platform::programDataFile;
// The user's writable data folder (created on demand).
QString userDataDir();
// "Results": downloads and the default folder of the open dialog (created on demand).
QString resultsDir();
QString testResultsDir();

}  // namespace kor::app
