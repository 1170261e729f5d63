#include "reports/CoefficientRecords.h"

#include "TestFiles.h"
#include "common/SystemFormats.h"
#include "common/Text1251.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

const QDate Day(2026, 3, 9);
const QTime Time(14, 5, 7);

// Every coefficient text says where it stands: "c<group>i<item>".
ReadingsTable Coefficients()
{
    ReadingsTable table;
    for (int group = 1; group <= 3; ++group)
        for (int item = 1; item <= 19; ++item)
            table.Set(group, item, u"c%1i%2"_s.arg(group).arg(item));
    table.Set(13, 1, u"ref"_s);
    return table;
}

RecordHead Head(QString type, QString serial, bool mark)
{
    return {std::move(type), std::move(serial), u"19999"_s, u"220999"_s, mark, Day, Time};
}

struct RussianRecords : testing::Test {
    void SetUp() override { SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia)); }
    void TearDown() override { SystemFormats::UnpinLocale(); }
};

// A program folder with its DbKoeff and the NumGen folder beside it.
struct GenerateFixture : RussianRecords {
    GenerateFixture() { QDir().mkpath(program); }
    QTemporaryDir tmp;
    QString program = tmp.path() + u"/Zorg_Lite/"_s;
    QString shared = SharedNumberFolder(program);
    RecordingMessageSink messages;
    QStringList asked;
    std::vector<bool> answers; // given in turn; yes when they run out

    GenerateRequest Request(int model, const QString& serial)
    {
        GenerateRequest r;
        r.Lines = BuildCalibrationRecord(Head(TypeTextOf(model, false, false), serial, false),
                                         CoefficientRowsOf(Coefficients()));
        r.Model = model;
        r.Serial = serial;
        r.CoeffDir = program + u"DbKoeff"_s;
        r.SharedDir = shared;
        r.NumberDir = program;
        return r;
    }
    GenerateResult Generate(const GenerateRequest& r)
    {
        NumberLockOptions quick;
        quick.WaitMs = 200;
        quick.StepMs = 10;
        return GenerateRecord(
            r,
            [this](const QString& q) {
                asked << q;
                if (answers.empty()) return true;
                const bool a = answers.front();
                answers.erase(answers.begin());
                return a;
            },
            messages, quick);
    }
    int32_t LastK7() { return ReadNumberFile(program).Last(NumberSeries::K7); }
};

} // namespace

TEST_F(RussianRecords, RecordLayout)
{
    const QStringList lines = BuildCalibrationRecord(Head(u" К72Т.01"_s, u" 1000 "_s, false),
                                                     CoefficientRowsOf(Coefficients()));
    ASSERT_EQ(lines.size(), RecordLine::Count);
    EXPECT_EQ(lines[0], u" Данные калибровки прибора. Тип: К72Т.01    Зав.№ 1000"_s);
    EXPECT_EQ(lines[1], u" Кислородная ячейка №:  19999            Ячейка NOx №:  220999"_s);
    EXPECT_EQ(lines[2], u"            Дата: 09.03.2026  Время: 14:05:07"_s);
    EXPECT_EQ(lines[3], QString());
    EXPECT_EQ(lines[17], QString());
    const auto row = [](QString a, QString b, QString c, QString d, QString e) {
        QString line;
        for (const QString& cell : {a, b, c, d, e})
            line += u"  "_s + cell.leftJustified(11);
        return line;
    };
    EXPECT_EQ(lines[4], row(u"Наименов."_s, u"CO"_s, u"CH"_s, u"CO2"_s, u"REF"_s));
    EXPECT_EQ(lines[5], row(u"КОЭФ.УСИЛ."_s, u"c1i6"_s, u"c2i6"_s, u"c3i6"_s, {}));
    EXPECT_EQ(lines[12], row(u"3_ППИ"_s, u"c1i13"_s, u"c2i13"_s, u"c3i13"_s, {}));
    EXPECT_EQ(lines[13], row(u"1_КОЭФ.ЛИН."_s, u"c1i15"_s, u"c2i15"_s, u"c3i15"_s, {}));
    EXPECT_EQ(lines[15], row(u"3_КОЭФ.ЛИН."_s, u"c1i17"_s, u"c2i17"_s, u"c3i17"_s, {}));
    EXPECT_EQ(lines[16], row(u"АРУ"_s, u"c1i19"_s, u"c2i19"_s, u"c3i19"_s, u"ref"_s));
    // Rows 9 (П_ППЧ СО2), 13 (PER_КоПCO2) and 15 (ct_Коэ.Темп) are not part of the record.
    for (const QString& left : {u"c1i14"_s, u"c1i18"_s, u"c1i1 "_s})
        EXPECT_FALSE(lines.join(u'|').contains(left)) << left.toStdString();

    // A cell longer than 11 characters is not cut.
    EXPECT_EQ(CoefficientLine({u"0123456789ABC"_s, {}, {}, {}, {}}),
              u"  0123456789ABC"_s + QString(4 * 13, u' '));
}

TEST_F(RussianRecords, HeadFieldsAreCutToTheirWidthsAndTheMarkKeepsTheColumns)
{
    EXPECT_EQ(RecordIdentityLine(u" ЗОРГАЛ-К72Т.01-экспорт"_s, u"7"_s),
              u" Данные калибровки прибора. Тип: ЗОРГАЛ-К72 Зав.№ 7"_s);
    const QString plain = RecordCellsLine(u"1234567"_s, false, u"5"_s);
    const QString marked = RecordCellsLine(u"1234567"_s, true, u"5"_s);
    EXPECT_EQ(plain, u" Кислородная ячейка №:  12345            Ячейка NOx №:  5"_s);
    EXPECT_EQ(marked, u" Кислородная ячейка №:  12345 (ВЕРНИК 9) Ячейка NOx №:  5"_s);
    EXPECT_EQ(marked.indexOf(u"Ячейка NOx"_s), plain.indexOf(u"Ячейка NOx"_s));
    EXPECT_EQ(marked.indexOf(u" (ВЕРНИК 9)"_s), 29); // column 30
    EXPECT_EQ(RecordCellsLine(u"1"_s, false, u""_s).indexOf(u"Ячейка"_s),
              plain.indexOf(u"Ячейка"_s));

    QStringList memo = EmptyRecord();
    ASSERT_EQ(memo.size(), 18);
    SetRecordLine(memo, 20, u"x"_s);
    EXPECT_EQ(memo.size(), 21);
}

TEST(RecordPickers, DateAndTimeAsTheSettingsRecordKeepsThem)
{
    EXPECT_EQ(PickerDate(46090.0), QDate(2026, 3, 9));
    EXPECT_EQ(PickerDate(46090.75), QDate(2026, 3, 9)) << "the time part is not the date's";
    EXPECT_EQ(PickerDays(QDate(2026, 3, 9)), 46090.0);
    for (double never : {0.0, -5.0, std::nan("")})
        EXPECT_EQ(PickerDate(never), std::nullopt) << never;

    EXPECT_EQ(PickerTime(0.5), QTime(12, 0));
    EXPECT_EQ(PickerTime(PickerFraction(QTime(23, 59, 59))), QTime(23, 59, 59));
    EXPECT_EQ(PickerTime(1.0), QTime(0, 0)) << "out of a day: midnight";
}

TEST(RecordFiles, AllK7ModelsShareOneFolderAndPrefix)
{
    const QString coeff = u"/w/DbKoeff"_s;
    EXPECT_EQ(MainRecordPath(coeff, NumberModel::K71, u" 1000 "_s),
              u"/w/DbKoeff/K72/K72_1000.txt"_s);
    EXPECT_EQ(MainRecordPath(coeff, NumberModel::K73, u"5"_s), u"/w/DbKoeff/K72/K72_5.txt"_s);
    EXPECT_EQ(MainRecordPath(coeff, NumberModel::Lors, u"5"_s), u"/w/DbKoeff/Lors/Lors_5.txt"_s);
    EXPECT_EQ(MainRecordPath(coeff, NumberModel::Other, u"5"_s), u"/w/DbKoeff/Lors/Lors_5.txt"_s);
    EXPECT_EQ(RecordFolder(coeff, NumberModel::K72), u"/w/DbKoeff/K72"_s);
    EXPECT_EQ(RecordCopyPath(u"/w/NumGen/"_s, u"5"_s), u"/w/NumGen/DbKoeff/M1/M1_5.txt"_s);
    // A serial number typed by hand cannot lead the file out of its folder.
    const QString path = MainRecordPath(coeff, NumberModel::K72, u"../../x\\y"_s);
    EXPECT_EQ(QFileInfo(path).path(), u"/w/DbKoeff/K72"_s);
    EXPECT_EQ(QFileInfo(RecordCopyPath(u"/w/NumGen"_s, u"a/b:c"_s)).fileName(), u"M1_a_b_c.txt"_s);
}

TEST_F(GenerateFixture, FirstRecordOfAK71IsFiledUnderK72AndIssuesNumberOne)
{
    const GenerateRequest r = Request(NumberModel::K71, u"1"_s);
    const GenerateResult result = Generate(r);
    EXPECT_EQ(result.Outcome, GenerateOutcome::Saved);
    EXPECT_EQ(result.MainPath, program + u"DbKoeff/K72/K72_1.txt"_s);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(FileBytes(result.MainPath), Text1251::EncodeLines(r.Lines));
    EXPECT_EQ(LastK7(), 1);
    ASSERT_TRUE(result.Numbers);
    EXPECT_EQ(result.Numbers->Last(NumberSeries::K7), 1);

    NumberPageState page;
    page.Model = NumberModel::K71;
    EXPECT_EQ(ComposeType(page, *result.Numbers)->NextSerial, u"2"_s);
}

TEST_F(GenerateFixture, RefusingTheCopyQuestionChangesNothing)
{
    GenerateRequest r = Request(NumberModel::K72, u"1"_s);
    r.CopyToNumGen = true;
    ASSERT_TRUE(QDir().mkpath(program + u"DbKoeff/K72"_s));
    ASSERT_TRUE(QDir().mkpath(shared + u"DbKoeff/M1"_s));
    ASSERT_TRUE(PutFile(r.CoeffDir + u"/K72/K72_1.txt"_s, "main"));
    ASSERT_TRUE(PutFile(shared + u"DbKoeff/M1/M1_1.txt"_s, "copy"));

    answers = {true, false};
    EXPECT_EQ(Generate(r).Outcome, GenerateOutcome::Refused);
    EXPECT_EQ(asked, QStringList(
                         {ExistingInstrumentQuestion.toString(), ExistingCopyQuestion.toString()}));
    EXPECT_EQ(messages.shown, QStringList{NotSavedText.toString()});
    EXPECT_EQ(FileBytes(r.CoeffDir + u"/K72/K72_1.txt"_s), "main");
    EXPECT_EQ(FileBytes(shared + u"DbKoeff/M1/M1_1.txt"_s), "copy");
    EXPECT_FALSE(QFile::exists(NumberFilePath(program)));

    answers = {false};
    EXPECT_EQ(Generate(r).Outcome, GenerateOutcome::Refused);
    EXPECT_EQ(asked.size(), 3);

    const GenerateResult saved = Generate(r); // yes to both
    EXPECT_EQ(saved.Outcome, GenerateOutcome::Saved);
    EXPECT_EQ(FileBytes(saved.CopyPath), Text1251::EncodeLines(r.Lines));
    EXPECT_EQ(FileBytes(saved.MainPath), Text1251::EncodeLines(r.Lines));
    EXPECT_EQ(LastK7(), 1);
}

TEST_F(GenerateFixture, ANumberIssuedMeanwhileElsewhereIsNotFiledTwice)
{
    NumberRecord elsewhere;
    elsewhere.SetLast(NumberSeries::Lors, 1);
    ASSERT_TRUE(PutFile(NumberFilePath(program), elsewhere.Bytes()));

    const GenerateResult result = Generate(Request(NumberModel::Lors, u"1"_s));
    EXPECT_EQ(result.Outcome, GenerateOutcome::NumberTaken);
    EXPECT_FALSE(QFile::exists(result.MainPath));
    ASSERT_TRUE(result.Numbers);
    EXPECT_EQ(result.Numbers->Last(NumberSeries::Lors), 1);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].endsWith(u"Следующий номер: 2."_s));
}

TEST_F(GenerateFixture, ANumberTypedByHandIsFiledButNeverIssued)
{
    GenerateRequest r = Request(NumberModel::K73, u"777"_s);
    r.ManualNumber = true;
    const GenerateResult result = Generate(r);
    EXPECT_EQ(result.Outcome, GenerateOutcome::Saved);
    EXPECT_TRUE(QFile::exists(program + u"DbKoeff/K72/K72_777.txt"_s));
    EXPECT_FALSE(result.Numbers);
    EXPECT_FALSE(QFile::exists(NumberFilePath(program)));
}

TEST_F(GenerateFixture, AFailedWriteSaysWhyAndIssuesNothing)
{
    GenerateRequest r = Request(NumberModel::K72, u"1"_s);
    ASSERT_TRUE(QDir().mkpath(program));
    ASSERT_TRUE(PutFile(r.CoeffDir, "a file where the folder should be"));
    const GenerateResult result = Generate(r);
    EXPECT_EQ(result.Outcome, GenerateOutcome::Failed);
    ASSERT_EQ(messages.shown.size(), 1);
    EXPECT_TRUE(messages.shown[0].startsWith(SaveFailedText)) << messages.shown[0].toStdString();
    EXPECT_EQ(LastK7(), 0);
}

TEST(RecordPrinting, LinesThenTheLabel)
{
    const PrintLayout layout =
        RecordPrintLayout({u"a"_s, u"b"_s}, u" К72.01"_s, u" 12 "_s, 2026, 16, 11);
    const PrintFont record{u"Lucida console"_s, 12, false};
    const PrintFont label{u"Times new roman"_s, 8, true};
    const PrintLayout expected{
        {u"a"_s, record, 800, 74},     {u"b"_s, record, 800, 98}, {u"—————"_s, label, 10, 111},
        {u"К72.01"_s, label, 50, 125}, {u"12"_s, label, 50, 139}, {u"2026"_s, label, 50, 153},
        {u"—————"_s, label, 10, 167},
    };
    EXPECT_EQ(layout, expected);
}

TEST_F(RussianRecords, WhatTheProgramWritesItReadsBack)
{
    const struct {
        int model;
        bool t, two, mark;
        QString serial, oxygen, nox;
    } cases[] = {
        {NumberModel::K72, true, true, true, u"1000"_s, u"19999"_s, u"220999"_s},
        {NumberModel::K71, false, false, false, u"7"_s, u"1"_s, u""_s},
        {NumberModel::K73, true, false, false, u"123456789"_s, u"A-1"_s, u"x y"_s},
        {NumberModel::Lors, false, true, true, u"2"_s, u"00001"_s, u"9"_s},
        {NumberModel::Other, true, true, false, u"3"_s, u"5"_s, u"6"_s},
    };
    QTemporaryDir tmp;
    for (const auto& c : cases) {
        RecordHead head{
            TypeTextOf(c.model, c.t, c.two), c.serial, c.oxygen, c.nox, c.mark, Day, Time};
        const QStringList lines = BuildCalibrationRecord(head, CoefficientRowsOf(Coefficients()));
        const QString path = QDir(tmp.path()).filePath(RecordFileName(c.model, c.serial));
        ASSERT_TRUE(Text1251::WriteLines(path, lines));

        const std::optional<OpenedRecord> opened = OpenRecordFile(path);
        ASSERT_TRUE(opened);
        OpenedRecord expected;
        expected.Lines = lines;
        expected.Model = c.model;
        expected.TFlag = c.t;
        expected.SuffixTwo = c.two;
        expected.Serial = c.serial;
        expected.OxygenCell = c.oxygen;
        expected.NOxCell = c.nox;
        expected.SensorMark = c.mark;
        EXPECT_EQ(*opened, expected) << c.model;

        // The page takes it over: the same type and number compose the same line 0.
        NumberPageState page;
        page.TFlag = !c.t;
        ApplyOpenedRecord(page, *opened);
        const std::optional<ComposedType> composed = ComposeType(page, NumberRecord());
        ASSERT_TRUE(composed);
        EXPECT_EQ(RecordIdentityLine(composed->TypeText, composed->NextSerial), lines[0]);
        EXPECT_TRUE(page.ManualNumber);
    }
}

TEST(RecordReading, AForeignFileGivesOnlyItsLines)
{
    const QStringList lines{u"Протокол"_s, u"   "_s};
    const OpenedRecord opened = ReadCalibrationRecord(lines);
    EXPECT_EQ(opened.Lines, lines);
    EXPECT_FALSE(opened.Model || opened.Serial || opened.OxygenCell || opened.SensorMark);

    // A type this program does not compose leaves the model as it is, the rest is read.
    const OpenedRecord typed = ReadCalibrationRecord({RecordIdentityLine(u"K99"_s, u"12"_s)});
    EXPECT_FALSE(typed.Model);
    EXPECT_EQ(typed.Serial, u"12"_s);
    NumberPageState page;
    ApplyOpenedRecord(page, typed);
    EXPECT_EQ(page.Model, NumberModel::K73);
    EXPECT_EQ(page.TypedNumber, u"12"_s);

    QTemporaryDir tmp;
    EXPECT_EQ(OpenRecordFile(tmp.path() + u"/нет.txt"_s), std::nullopt);
}
