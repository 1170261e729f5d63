#include "common/Text1251.h"

#include "common/SafeFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace Text1251 {

QString Decode(QByteArrayView bytes)
{
    QStringDecoder decoder("windows-1251");
    return decoder.decode(bytes);
}

QByteArray Encode(QStringView text)
{
    QStringEncoder encoder("windows-1251", QStringConverter::Flag::Default);
    return encoder.encode(text);
}

QStringList SplitLines(QByteArrayView bytes)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = bytes[i];
        if (c != '\r' && c != '\n') continue;
        lines.append(Decode(bytes.sliced(start, i - start)));
        if (c == '\r' && i + 1 < n && bytes[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < n) lines.append(Decode(bytes.sliced(start)));
    return lines;
}

bool ReadLines(const QString& path, QStringList& lines)
{
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    lines = SplitLines(file.readAll());
    return true;
}

QByteArray EncodeLines(const QStringList& lines)
{
    QByteArray bytes;
    for (const QString& line : lines) {
        bytes += Encode(line);
        bytes += "\r\n";
    }
    return bytes;
}

bool WriteLines(const QString& path, const QStringList& lines)
{
    return WriteFileSafely(path, EncodeLines(lines));
}

QString WriteLinesReason(const QString& path, const QStringList& lines)
{
    return WriteFileSafelyReason(path, EncodeLines(lines));
}

} // namespace Text1251
