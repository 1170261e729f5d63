#include "common/WorkingFolder.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

namespace {

QString Made(const QString& dir)
{
    const QString path = QDir::cleanPath(QFileInfo(dir).absoluteFilePath());
    QDir().mkpath(path);
    return path;
}

} // namespace

bool IsWritableFolder(const QString& dir)
{
    if (!QFileInfo(dir).isDir()) return false;
    QTemporaryFile probe(QDir(dir).filePath(QStringLiteral("write-test-XXXXXX")));
    return probe.open();
}

QString WorkingFolder(const QString& executableDir, const QString& homeOption,
                      const QString& userDataDir)
{
    if (!homeOption.isEmpty()) return Made(homeOption);
    if (IsWritableFolder(executableDir))
        return QDir::cleanPath(QFileInfo(executableDir).absoluteFilePath());
    return Made(userDataDir.isEmpty()
                    ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                    : userDataDir);
}
