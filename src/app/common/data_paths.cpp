/*
 * Returns the user's writable data folder and its "Results" and "TestResults" subfolders, calling
 * mkpath on each request.
 */
#include "app/common/data_paths.h"

#include <QDir>
#include <QStandardPaths>

namespace kor::app {

namespace {
QString ensured(const QString& path) {
    QDir().mkpath(path);
    return path;
}
}  // namespace

QString userDataDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    // Falls back to a fixed folder under home when Qt reports no location.
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/kor-software");
    return ensured(dir);
}

QString resultsDir() { return ensured(userDataDir() + QStringLiteral("/Results")); }

QString testResultsDir() { return ensured(userDataDir() + QStringLiteral("/TestResults")); }

}  // namespace kor::app
