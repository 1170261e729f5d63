#include "reports/CalibrationProtocol.h"

#include "TestFiles.h"
#include "common/SystemFormats.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate Today(2026, 3, 9);

struct CalibrationFixture : testing::Test {
    void SetUp() override
    {
        SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia));
        // The references of gas 1 as the analyser keeps them; gases 2 and 3 are not read.
        readings.Set(1, 7, u"1.00"_s);
        readings.Set(2, 7, u"3"_s);
        readings.Set(3, 7, u"10.0"_s);
        readings.Set(2, 8, u"abc"_s);
        // The current readings.
        readings.Set(1, 1, u"1.02"_s);
        readings.Set(2, 1, u"101"_s);
        readings.Set(3, 1, u"12.5"_s);
        readings.Set(4, 1, u"0.35"_s);
        readings.Set(7, 1, u"120"_s);
        readings.Set(16, 1, u"0.99"_s); // CO corrected
    }
    void TearDown() override { SystemFormats::UnpinLocale(); }

    ReadingsTable readings;
    ProtocolHeader header{u"ООО Проверка"_s, u"г. Энск"_s, u" К72Т.01"_s, u" 1000 "_s, Today};
};

// Column n counted from 1.
QString Columns(const QString& line, int first, int last)
{
    return line.mid(first - 1, last - first + 1);
}

// Reading, reference and deviation from column 27 on, each padded to 6, 8 blanks between.
QString Cells(const QString& reading, const QString& reference, const QString& deviation)
{
    const QString gap(8, u' ');
    return reading.leftJustified(6) + gap + reference.leftJustified(6) + gap +
           deviation.leftJustified(6);
}
const QString COLabel = u"   П     CO,   %          "_s;

} // namespace

TEST_F(CalibrationFixture, LayoutLinesAndColumns)
{
    CalibrationProtocol protocol;
    protocol.LoadReferenceGases(readings);
    protocol.Build(header);
    const QStringList lines = protocol.Lines();
    ASSERT_EQ(lines.size(), ProtocolLine::Count);
    const QStringList head{
        u""_s,
        u""_s,
        u"  ООО Проверка"_s,
        u"  г. Энск"_s,
        u"     Тип прибора:      ЗОРГАЛ К72Т.01"_s,
        u"     Зав.№ прибора:    1000"_s,
        u"     Дата:    09.03.2026"_s,
        u""_s,
        u"                           Результаты анализа."_s,
        u"         ____________________________________________________"_s,
        u"         Параметр       Показания        ПГС        Отклон.%"_s,
        u""_s,
    };
    EXPECT_EQ(lines.mid(0, 12), head);
    EXPECT_EQ(lines[33], QString(39, u' ') + u"Подпись:"_s);
    for (int blank : {17, 18, 24, 25, 31, 32})
        EXPECT_EQ(lines[blank], QString()) << blank;

    EXPECT_EQ(Columns(lines[10], 25, 33), u"Показания"_s);
    EXPECT_EQ(Columns(lines[10], 42, 44), u"ПГС"_s);
    EXPECT_EQ(Columns(lines[10], 53, 60), u"Отклон.%"_s);
    EXPECT_EQ(lines[12], COLabel + Cells({}, u"1.00"_s, {}));
    EXPECT_EQ(Columns(lines[12], 41, 46), u"1.00  "_s);
    EXPECT_EQ(Columns(lines[13], 41, 46), u"3     "_s);
    EXPECT_EQ(Columns(lines[20], 41, 46), u"abc   "_s);
    EXPECT_EQ(Columns(lines[21], 41, 46), u"0     "_s);
    const QString spelled[3] = {u"ПГС1 "_s, u"ПГС2 "_s, u"ПГС3 "_s};
    for (int gas = 0; gas < 3; ++gas) {
        QString fourth;
        for (int i = 0; i < 5; ++i)
            fourth += lines[ProtocolLine::Block(gas) + i][3];
        EXPECT_EQ(fourth, spelled[gas]);
        EXPECT_EQ(lines[ProtocolLine::Block(gas) + 3].size(), 32); // O2: the reading only
        EXPECT_EQ(lines[ProtocolLine::Block(gas) + 4], u"         NOx,ppm                "_s);
    }
}

TEST_F(CalibrationFixture, CaptureFillsOneBlockWithDeviationsAndErrorWithoutAReference)
{
    CalibrationProtocol protocol;
    protocol.LoadReferenceGases(readings);
    EXPECT_EQ(protocol.References()[0], (ReferenceGas{1.0, 3, 10.0}));
    EXPECT_EQ(protocol.References()[1], ReferenceGas{}); // "abc" and "0" give 0
    protocol.Build(header);
    const QStringList before = protocol.Lines();

    protocol.Capture(0, readings, false, Today.addDays(1));
    QStringList lines = protocol.Lines();
    EXPECT_EQ(lines[12].mid(26), Cells(u"1.02"_s, u"1.00"_s, u"2,00"_s));
    // CH: the numerator (101 - 3) * 100 as a whole number, the division in floating point.
    EXPECT_EQ(lines[13].mid(26), Cells(u"101"_s, u"3"_s, u"3266,6"_s));
    EXPECT_EQ(lines[14].mid(26), Cells(u"12.5"_s, u"10.0"_s, u"25,00"_s));
    EXPECT_EQ(lines[15].mid(26), u"0.35  "_s);
    EXPECT_EQ(lines[16].mid(26), u"120   "_s);
    EXPECT_EQ(lines[6], u"     Дата:    10.03.2026"_s);

    // "ПГС 2" before its references were read, with the corrected CO shown.
    const QStringList afterFirst = lines;
    protocol.Capture(1, readings, true, Today);
    lines = protocol.Lines();
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(Columns(lines[19 + p], 55, 60), u"ERROR "_s) << p;
    EXPECT_EQ(Columns(lines[19], 27, 32), u"0.99  "_s);
    EXPECT_EQ(lines.mid(12, 5), afterFirst.mid(12, 5)); // gas 1 untouched
    EXPECT_EQ(lines.mid(26, 5), before.mid(26, 5));     // gas 3 untouched
    EXPECT_EQ(protocol.Table()[CalibrationParameter::CO][1][CalibrationColumn::Deviation],
              u"ERROR"_s);
}

TEST_F(CalibrationFixture, DeviationTexts)
{
    EXPECT_EQ(DeviationText(1.02, 1.00), u"2,00"_s);
    EXPECT_EQ(DeviationText(-0.2345, 1.0), u"-123,4"_s); // -123,45 cut to six
    EXPECT_EQ(DeviationText(3.0, 0.0), u"ERROR"_s);
    EXPECT_EQ(DeviationText(int32_t(95), 100), u"-5,00"_s);
    EXPECT_EQ(DeviationText(int32_t(5), 0), u"ERROR"_s);
    // The numerator does not overflow 32 bits.
    EXPECT_EQ(DeviationText(int32_t(2000), -2147483647), u"-100,0"_s);
    SystemFormats::PinLocale(QLocale::c());
    EXPECT_EQ(DeviationText(1.02, 1.00), u"2.00"_s);
}

TEST_F(CalibrationFixture, UndoGoesBackTwoVersionsAndNeverToNothing)
{
    CalibrationProtocol protocol;
    protocol.LoadReferenceGases(readings);
    protocol.Build(header);
    const QStringList built = protocol.Lines();
    EXPECT_FALSE(protocol.CanUndo());
    protocol.Undo();
    EXPECT_EQ(protocol.Lines(), built);

    protocol.Capture(0, readings, false, Today);
    const QStringList first = protocol.Lines();
    protocol.Capture(2, readings, false, Today);
    ASSERT_NE(protocol.Lines(), first);
    protocol.Undo();
    EXPECT_EQ(protocol.Lines(), first);
    protocol.Undo();
    EXPECT_EQ(protocol.Lines(), built);
    protocol.Undo(); // the oldest version stays
    EXPECT_EQ(protocol.Lines(), built);

    // A third capture drops the oldest version.
    protocol.Capture(0, readings, false, Today.addDays(1));
    const QStringList one = protocol.Lines();
    protocol.Capture(1, readings, false, Today.addDays(2));
    protocol.Capture(2, readings, false, Today.addDays(3));
    protocol.Undo();
    protocol.Undo();
    protocol.Undo();
    EXPECT_EQ(protocol.Lines(), one);
}

// "Очистить" copies the reference texts again; the values the deviations are computed with stay
// those of the last coefficient pass.
TEST_F(CalibrationFixture, ClearKeepsNothingButTheReferenceTextsCopiedAgain)
{
    CalibrationProtocol protocol;
    protocol.LoadReferenceGases(readings);
    protocol.Build(header);
    protocol.Capture(0, readings, false, Today);
    const QStringList captured = protocol.Lines();

    readings.Set(1, 7, u"2.00"_s);
    protocol.Clear(readings, header);
    EXPECT_EQ(protocol.Table()[CalibrationParameter::CO][0][CalibrationColumn::Reading],
              QString(6, u' '));
    EXPECT_EQ(protocol.Table()[CalibrationParameter::CO][0][CalibrationColumn::Reference],
              u"2.00"_s);
    EXPECT_EQ(protocol.References()[0].CO, 1.0);
    EXPECT_EQ(protocol.Lines()[12], COLabel + Cells({}, u"2.00"_s, {}));
    protocol.Capture(0, readings, false, Today); // 1.02 against 1.00
    EXPECT_EQ(protocol.Lines()[12], COLabel + Cells(u"1.02"_s, u"2.00"_s, u"2,00"_s));
    protocol.Undo();
    protocol.Undo();
    EXPECT_EQ(protocol.Lines(), captured);
}

TEST_F(CalibrationFixture, EditsRewriteTheirLineAndTheDate)
{
    CalibrationProtocol protocol;
    protocol.Build(header);
    protocol.SetType(u" Lors.02 "_s, Today.addDays(2));
    protocol.SetSerial(u"77"_s, Today.addDays(3));
    EXPECT_EQ(protocol.Lines()[4], u"     Тип прибора:      ЗОРГАЛ Lors.02"_s);
    EXPECT_EQ(protocol.Lines()[5], u"     Зав.№ прибора:    77"_s);
    EXPECT_EQ(protocol.Lines()[6], u"     Дата:    12.03.2026"_s);
    EXPECT_EQ(protocol.Lines().size(), ProtocolLine::Count);
}

TEST_F(CalibrationFixture, OpeningRestoresTypeAndSerialOfNewAndOldProtocols)
{
    CalibrationProtocol written;
    header.Type = u" К72Т.01"_s;
    header.Serial = u"12345"_s;
    written.Build(header);
    EXPECT_EQ(ReadProtocolIdentity(written.Lines()), (ProtocolIdentity{u"К72Т.01"_s, u"12345"_s}));
    // Only the type's 7 and the serial number's 5 characters are theirs, whatever follows.
    QStringList annotated = written.Lines();
    annotated[4] += u" (поверен)"_s;
    annotated[5] += u"6 / 2026"_s;
    EXPECT_EQ(ReadProtocolIdentity(annotated), (ProtocolIdentity{u"К72Т.01"_s, u"12345"_s}));

    QStringList old = written.Lines();
    old[4] = u"     Тип прибора:      К71.1 (без ЗОРГАЛ)"_s;
    old[5] = u"     Зав.№ прибора:    00042 x"_s;
    EXPECT_EQ(ReadProtocolIdentity(old), (ProtocolIdentity{u"К71.1"_s, u"00042"_s}));

    CalibrationProtocol protocol;
    protocol.Build(ProtocolHeader{});
    const QStringList before = protocol.Lines();
    EXPECT_FALSE(protocol.Editable());
    EXPECT_EQ(protocol.Open(old, Today), (ProtocolIdentity{u"К71.1"_s, u"00042"_s}));
    EXPECT_TRUE(protocol.Editable());
    EXPECT_EQ(protocol.Lines()[4], u"     Тип прибора:      ЗОРГАЛ К71.1"_s);
    EXPECT_EQ(protocol.Lines()[12], old[12]);
    protocol.Undo();
    EXPECT_EQ(protocol.Lines(), before);

    // A file of two lines gets the lines it lacks.
    EXPECT_EQ(protocol.Open({u"a"_s, u"b"_s}, Today), ProtocolIdentity{});
    EXPECT_EQ(protocol.Lines().size(), 7);
    EXPECT_EQ(protocol.Lines()[6], u"     Дата:    09.03.2026"_s);
}

TEST(CalibrationFiles, NameStaysOneFileInProtokol)
{
    const QDateTime now(QDate(2026, 3, 9), QTime(14, 5, 7));
    EXPECT_EQ(ProtocolFileName(u" К72Т.01"_s, u" 1000 "_s, now),
              u"К72Т.01_1000_03-09_14-05-07.txt"_s);
    const QString path = ProtocolFilePath(u"/w/Protokol"_s, u"../../etc"_s, u"a\\b:c*"_s, now);
    EXPECT_EQ(QFileInfo(path).path(), u"/w/Protokol"_s);
    EXPECT_EQ(QFileInfo(path).fileName(), u"___.._etc_a_b_c__03-09_14-05-07.txt"_s);
}

TEST(CalibrationFiles, GenerateAsksBeforeReplacingAndPrintsEvenAfterAFailedSave)
{
    QTemporaryDir tmp;
    const QString path = QDir(tmp.path()).filePath(u"К72_1_03-09_14-05-07.txt"_s);
    const QStringList lines{u"  Зав.№"_s, u""_s, u"Подпись:"_s};
    RecordingMessageSink messages;
    QStringList asked;
    const auto answer = [&](bool yes) {
        return [&asked, yes](const QString& q) {
            asked << q;
            return yes;
        };
    };

    ProtocolGenerateResult r = GenerateProtocol(path, lines, answer(false), messages);
    EXPECT_TRUE(r.Saved && r.Print);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(FileBytes(path), "  \xc7\xe0\xe2.\xb9\r\n\r\n\xcf\xee\xe4\xef\xe8\xf1\xfc:\r\n");

    r = GenerateProtocol(path, {u"другой"_s}, answer(false), messages);
    EXPECT_FALSE(r.Saved || r.Print);
    EXPECT_EQ(asked, QStringList{ExistingInstrumentQuestion.toString()});
    EXPECT_EQ(messages.shown, QStringList{NotSavedText.toString()});
    EXPECT_EQ(ReadProtocolFile(path), lines);

    r = GenerateProtocol(path, {u"другой"_s}, answer(true), messages);
    EXPECT_TRUE(r.Saved && r.Print);
    EXPECT_EQ(ReadProtocolFile(path), QStringList{u"другой"_s});

    messages.shown.clear();
    const QString inMissingFolder = tmp.path() + u"/нет/файл.txt"_s;
    r = GenerateProtocol(inMissingFolder, lines, answer(true), messages);
    EXPECT_FALSE(r.Saved);
    EXPECT_TRUE(r.Print);
    EXPECT_FALSE(r.Error.isEmpty());
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(SaveFailedText)) << messages.shown[0].toStdString();
    EXPECT_EQ(ReadProtocolFile(inMissingFolder), std::nullopt);
}

TEST(CalibrationFiles, PrintLayoutStepsOneAndAHalfFontHeights)
{
    const PrintLayout layout = ProtocolPrintLayout({u"a"_s, u"b"_s, u"c"_s}, -15);
    ASSERT_EQ(layout.size(), 3u);
    const PrintFont font{u"Lucida console"_s, 12, false};
    // 1.5 * 15 = 22.5: the nearest whole number, halves to even.
    EXPECT_EQ(layout[0], (PrintedText{u"a"_s, font, 200, 20}));
    EXPECT_EQ(layout[1], (PrintedText{u"b"_s, font, 200, 42}));
    EXPECT_EQ(layout[2], (PrintedText{u"c"_s, font, 200, 64}));
    EXPECT_EQ(ProtocolPrintLayout({u"a"_s, u"b"_s}, 17)[1].Y, 20 + 26); // 25.5 -> 26
}
