/*
 * Resolves the program data folder from KOR_DATA_DIR when it is set and non-empty, otherwise from
 * the executable's folder, and joins file names onto it with '/'.
 */
#include "platform/data_folder.h"

#include <QCoreApplication>
#include <QDir>

namespace kor::platform {

QString programDataDir() {
    const QString fromEnv = qEnvironmentVariable("KOR_DATA_DIR");
    if (!fromEnv.isEmpty()) return QDir::cleanPath(fromEnv);
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/kor-software"));
}

QString programDataFile(const QString& name) { return programDataDir() + QLatin1Char('/') + name; }

}  // namespace kor::platform
