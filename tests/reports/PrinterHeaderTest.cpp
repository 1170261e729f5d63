#include "reports/PrinterHeader.h"

#include "TestFiles.h"
#include "measure/Grids.h"
#include "measure/LinkDisplay.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QStringList Repeat(const QString& line, int times)
{
    QStringList lines;
    for (int i = 0; i < times; ++i)
        lines << line;
    return lines;
}

QString Letters(int n)
{
    QString s;
    for (int i = 0; i < n; ++i)
        s += QChar(u'a' + i % 26);
    return s;
}

} // namespace

TEST(FitHeader, SplitsLongLinesAndCutsTheEndToSixtyThreeBytes)
{
    const QString l21 = Letters(21), l30 = Letters(30), l100 = Letters(100);
    const struct {
        QStringList in, out;
    } cases[] = {
        {DefaultHeaderLines(), DefaultHeaderLines()},
        {{l30}, {l30.left(21), l30.mid(21)}},
        // 4 x 22 = 88 bytes: the fourth line goes character by character, then the third loses 3.
        {Repeat(l21, 4), {l21, l21, l21.left(18)}},
        // Characters 85..100 are dropped; 84 make four lines, cut as above.
        {{l100}, {l100.left(21), l100.mid(21, 21), l100.mid(42, 18)}},
        {{u"ab"_s, l30, u"c"_s}, {u"ab"_s, l30.left(21), l30.mid(21), u"c"_s}},
        // 32 lines of one letter are 64 bytes: the last one is emptied, which makes 63.
        {Repeat(u"a"_s, 40), Repeat(u"a"_s, 31) << QString()},
        // A file of many lines (a wrong file picked in "Открыть") is fitted in one walk, not cut
        // a byte at a time from its end.
        {Repeat(u"a"_s, 500000), Repeat(u"a"_s, 31) << QString()},
        {Repeat(l100, 100000), {l100.left(21), l100.mid(21, 21), l100.mid(42, 18)}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        const QStringList fitted = FitHeader(c.in);
        EXPECT_EQ(fitted, c.out) << c.in.join(u'|').toStdString();
        qsizetype bytes = 0;
        for (const QString& line : fitted) {
            EXPECT_LE(line.size(), HeaderLineLength);
            bytes += line.size() + 1;
        }
        EXPECT_LE(bytes, 63);
    }
}

TEST(PrinterHeaderCodes, LinesZeroEndedThenBlanksAndAFinalZero)
{
    PrinterHeaderCodes empty;
    empty.fill(32);
    empty[0] = 0;
    empty[63] = 0;
    EXPECT_EQ(PrinterHeaderFromLines({}), empty);
    EXPECT_EQ(PrinterHeaderFromLines({QString()}), empty);

    const PrinterHeaderCodes codes = PrinterHeaderFromLines({u"ООО"_s, u"\"Я\""_s});
    const std::vector<int32_t> head(codes.begin(), codes.begin() + 9);
    EXPECT_EQ(head, (std::vector<int32_t>{0xCE, 0xCE, 0xCE, 0, '"', 0xDF, '"', 0, 32}));
    EXPECT_EQ(codes[62], 32);
    EXPECT_EQ(codes[63], 0);

    // Too much text is fitted, never run over the header.
    const PrinterHeaderCodes full = PrinterHeaderFromLines(Repeat(Letters(21), 4));
    EXPECT_EQ(full[21], 0);
    EXPECT_EQ(full[43], 0);
    EXPECT_EQ(full[61], 'r');
    EXPECT_EQ(full[62], 0);
    EXPECT_EQ(full[63], 0);
}

// What "Записать" sends and "Прочитать" brings back: the same lines and a last one of blanks.
TEST(PrinterHeaderCodes, ReadBackGivesTheLinesAndTheFilling)
{
    const QStringList lines = DefaultHeaderLines();
    QStringList expected = lines;
    expected << QString(63 - (4 + 9 + 13 + 9), u' ');
    EXPECT_EQ(PrinterHeaderMemoLines(PrinterHeaderFromLines(lines)), expected);
}

TEST(PrinterClock, ValuesAsBcdDigitPairs)
{
    const ClockValueArray values = ClockValues(QDateTime(QDate(2026, 3, 9), QTime(14, 5, 7)));
    EXPECT_EQ(values, (ClockValueArray{7, 5, 14, 9, 3, 26}));
    EXPECT_EQ(Bcd(14), 0x14u);
    EXPECT_EQ(Bcd(26), 0x26u);
    // Pairs 07, 05, 20, 09, 03, 38, each with its low digit first.
    const auto digits = ClockDigits(values);
    EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(digits.data()), digits.size()),
              "705002903083");

    EXPECT_EQ(ClockValues(QDateTime(QDate(2000, 12, 31), QTime(23, 59, 59))),
              (ClockValueArray{59, 59, 23, 31, 12, 0}));
    EXPECT_EQ(ClockValues(QDateTime(QDate(1999, 1, 1), QTime(0, 0)))[5], 99u);
}

TEST(PrinterHeaderFiles, OpenFitsSaveWritesWindows1251)
{
    QTemporaryDir tmp;
    const QString path = tmp.path() + u"/nastr.set"_s;
    const QString missing = tmp.path() + u"/нет.set"_s;

    const HeaderFileLoad none = LoadHeaderFile(missing);
    EXPECT_FALSE(none.Found);
    EXPECT_EQ(none.Message, u"Файл не найден: "_s + missing);
    EXPECT_TRUE(none.Lines.isEmpty());

    ASSERT_EQ(SaveHeaderFile(path, {u"ООО"_s, Letters(30)}), QString());
    EXPECT_EQ(FileBytes(path), "\xce\xce\xce\r\n" + Letters(30).toLatin1() + "\r\n");
    const HeaderFileLoad load = LoadHeaderFile(path);
    EXPECT_TRUE(load.Found);
    EXPECT_TRUE(load.Message.isEmpty());
    EXPECT_EQ(load.Lines, QStringList({u"ООО"_s, Letters(21), Letters(30).mid(21)}));

    EXPECT_FALSE(SaveHeaderFile(tmp.path() + u"/нет/x.set"_s, {u"a"_s}).isEmpty());
    EXPECT_EQ(HeaderFilePath(u"/h/заголовок"_s), u"/h/заголовок.set"_s);
    EXPECT_EQ(HeaderFilePath(u"/h/a.set"_s), u"/h/a.set"_s);
}

TEST(PrinterJobs, StartTextsColoursAndAddress)
{
    EXPECT_EQ(PrinterJobStartFor(PrinterJob::SetClock),
              (PrinterJobStart{u"Запись даты/времени в принтер."_s, 0x0080FF}));
    EXPECT_EQ(PrinterJobStartFor(PrinterJob::ReadHeader),
              (PrinterJobStart{u"Чтение заголовка из принтера."_s, 0x800080}));
    EXPECT_EQ(PrinterJobStartFor(PrinterJob::WriteHeader),
              (PrinterJobStart{u"Запись заголовка в принтер."_s, 0x808000}));
    EXPECT_EQ(PrinterJobStartFor(PrinterJob::ReadClock), std::nullopt);
    EXPECT_EQ(PrinterJobText(PrinterJob::WriteHeader), u"Заголовок записан в принтер."_s);
    EXPECT_EQ(PrinterAddressFor(true), 7);
    EXPECT_EQ(PrinterAddressFor(false), 9);
}
