#include "settings/DamagedFile.h"

#include <QFile>
#include <QFileInfo>

namespace {

// Beyond this many copies something keeps damaging the file; more copies would not help anyone.
constexpr int MaxCopies = 1000;

// A dangling link counts as taken too: the name is someone's entry, and replacing it would lose it.
bool Taken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

QString KeepDamagedFile(const QString& path)
{
    for (int n = 0; n < MaxCopies; ++n) {
        const QString copy =
            path + QStringLiteral(".bad") + (n == 0 ? QString() : QStringLiteral(".%1").arg(n));
        if (Taken(copy)) continue;
        // Neither refuses an existing target, so a name taken meanwhile is only skipped.
        if (QFile::rename(path, copy) || QFile::copy(path, copy)) return copy;
        if (!Taken(copy)) return {};
    }
    return {};
}
