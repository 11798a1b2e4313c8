#include "app/common/data_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QStandardPaths>

namespace kor::app {

namespace {
QString ensured(const QString& path) {
    QDir().mkpath(path);
    return path;
}
}  // namespace

QString programDataDir() {
    const QString fromEnv = qEnvironmentVariable("KOR_DATA_DIR");
    if (!fromEnv.isEmpty()) return QDir::cleanPath(fromEnv);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kor-software"));
}

QString programDataFile(const QString& name) { return programDataDir() + QLatin1Char('/') + name; }

QString userDataDir() {
    QString dir = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dir.isEmpty()) dir = QDir::homePath() + QStringLiteral("/.local/share/kor-software");
    return ensured(dir);
}

QString resultsDir() { return ensured(userDataDir() + QStringLiteral("/Results")); }

QString testResultsDir() { return ensured(userDataDir() + QStringLiteral("/TestResults")); }

}  // namespace kor::app
