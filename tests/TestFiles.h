#pragma once
// Small helpers shared by the file tests: whole-file reads and writes, and a message sink that
// remembers what the user would have seen.

#include "common/MessageSink.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>

inline QByteArray FileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

inline bool PutFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

struct RecordingMessageSink : MessageSink {
    QStringList shown;
    void ShowMessage(const QString& text) override { shown << text; }
};
