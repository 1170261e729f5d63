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

QString InstalledDataDir(const QString& executableDir)
{
    const QDir bin(executableDir);
    if (bin.dirName() != QLatin1String("bin")) return {};
    const QString share = QDir::cleanPath(bin.filePath(QStringLiteral("../share/zorg-lite")));
    return QFileInfo(share).isDir() ? share : QString();
}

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
    if (InstalledDataDir(executableDir).isEmpty() && IsWritableFolder(executableDir))
        return QDir::cleanPath(QFileInfo(executableDir).absoluteFilePath());
    return Made(userDataDir.isEmpty()
                    ? QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)
                    : userDataDir);
}
