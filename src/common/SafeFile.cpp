#include "common/SafeFile.h"

#include <QSaveFile>

bool WriteFileSafely(const QString& path, const QByteArray& bytes)
{
    return WriteFileSafelyReason(path, bytes).isEmpty();
}

QString WriteFileSafelyReason(const QString& path, const QByteArray& bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    // A full disk shows only when the buffer reaches the file, and commit() does not report a
    // failed flush: check it here, before the new file can replace the old one.
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("write error") : reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}
