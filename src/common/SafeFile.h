#pragma once

#include <QByteArray>
#include <QString>

// Writes the whole file to a temporary file in the same folder, flushes it and renames it over the
// old one, so that a crash or a full disk in the middle leaves the old file whole.
bool WriteFileSafely(const QString& path, const QByteArray& bytes);
// The same, saying why it failed in the system's words; empty when the file was written.
QString WriteFileSafelyReason(const QString& path, const QByteArray& bytes);
