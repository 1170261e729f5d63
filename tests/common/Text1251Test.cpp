#include "common/Text1251.h"

#include <QProcess>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Text1251, RoundTripsCyrillicAndAgreesWithIconv)
{
    const QString text = QStringLiteral("Связь ЗОРГАЛ - К7: ГОДЕН, ёЁ №5 Tмас °C");
    const QByteArray bytes = Text1251::Encode(text);
    EXPECT_EQ(bytes.size(), text.size()); // one byte per character
    EXPECT_EQ(Text1251::Decode(bytes), text);

    QProcess iconv;
    iconv.start(QStringLiteral("iconv"), {QStringLiteral("-f"), QStringLiteral("CP1251"),
                                          QStringLiteral("-t"), QStringLiteral("UTF-8")});
    ASSERT_TRUE(iconv.waitForStarted());
    iconv.write(bytes);
    iconv.closeWriteChannel();
    ASSERT_TRUE(iconv.waitForFinished());
    EXPECT_EQ(QString::fromUtf8(iconv.readAllStandardOutput()), text);
}

// The fast tables must give what Qt's converter gives: for every byte, and for characters that
// have no byte in the code page (a CJK character, a surrogate pair, the replacement character).
TEST(Text1251, AgreesWithQtsConverterEverywhere)
{
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    QStringDecoder decoder("windows-1251");
    const QString expected = decoder.decode(all);
    EXPECT_EQ(Text1251::Decode(all), expected);

    for (const QString& text : {expected, QStringLiteral("ab中cd"), QStringLiteral("x😀y"),
                                QString(QChar(0xFFFD)) + QStringLiteral("Ж"), QString()}) {
        QStringEncoder encoder("windows-1251", QStringConverter::Flag::Default);
        EXPECT_EQ(Text1251::Encode(text), QByteArray(encoder.encode(text))) << text.toStdString();
    }
}

TEST(Text1251, ReadsAnyLineEndAndWritesCrLf)
{
    EXPECT_EQ(Text1251::SplitLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(Text1251::SplitLines("a\r\n\r\n"), (QStringList{"a", ""}));
    EXPECT_TRUE(Text1251::SplitLines("").isEmpty());

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("t.txt"));
    ASSERT_TRUE(Text1251::WriteLines(path, {QStringLiteral("Отчет"), QString()}));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("\xCE\xF2\xF7\xE5\xF2\r\n\r\n"));
    QStringList lines;
    ASSERT_TRUE(Text1251::ReadLines(path, lines));
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Отчет"), QString()}));
    EXPECT_FALSE(Text1251::ReadLines(dir.filePath(QStringLiteral("missing")), lines));
}
