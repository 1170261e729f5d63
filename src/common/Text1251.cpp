#include "common/Text1251.h"

#include "common/SafeFile.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <array>
#include <vector>

namespace {

// The code page as two tables, made once from Qt's own converter, so the result is the same as
// its own but without building a converter (a name lookup in ICU) for every line of a file.
struct CodePage {
    std::array<char16_t, 256> toUnicode{};
    std::vector<uint8_t> fromUnicode = std::vector<uint8_t>(0x10000, 0); // 0: no single byte
    bool regular = true; // every byte decodes to one UTF-16 unit

    CodePage()
    {
        for (int b = 0; b < 256; ++b) {
            const char byte = char(b);
            QStringDecoder decoder("windows-1251");
            const QString one = decoder.decode(QByteArrayView(&byte, 1));
            if (one.size() != 1) {
                regular = false;
                return;
            }
            toUnicode[size_t(b)] = one[0].unicode();
        }
        // Encoding goes back through the same table; a character only some other byte decodes to
        // (the replacement character) is left to Qt's converter.
        for (int b = 255; b > 0; --b) {
            const char16_t c = toUnicode[size_t(b)];
            if (c != 0xFFFD) fromUnicode[c] = uint8_t(b);
        }
    }
};

const CodePage& Page()
{
    static const CodePage page;
    return page;
}

} // namespace

namespace Text1251 {

QString Decode(QByteArrayView bytes)
{
    const CodePage& page = Page();
    if (!page.regular) {
        QStringDecoder decoder("windows-1251");
        return decoder.decode(bytes);
    }
    QString text(bytes.size(), Qt::Uninitialized);
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char c : bytes)
        *out++ = page.toUnicode[uint8_t(c)];
    return text;
}

QByteArray Encode(QStringView text)
{
    const CodePage& page = Page();
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char* out = bytes.data();
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        const uint8_t b = page.fromUnicode[u];
        if (b == 0 && u != 0) {
            // Not in the code page (or no table): Qt's converter decides what stands for it.
            QStringEncoder encoder("windows-1251", QStringConverter::Flag::Default);
            return encoder.encode(text);
        }
        *out++ = char(b);
    }
    return bytes;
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
