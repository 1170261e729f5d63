#include "reports/ExhaustReport.h"

#include "common/SystemFormats.h"
#include "common/Text1251.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

QString B(qsizetype n)
{
    return QString(n, u' ');
}

// Line 5 depends on the system's formats: pin a Russian locale for the whole test.
class ExhaustReportTest : public ::testing::Test {
protected:
    void SetUp() override { SystemFormats::PinLocale(QLocale(QLocale::Russian, QLocale::Russia)); }
    void TearDown() override { SystemFormats::UnpinLocale(); }

    const QDateTime now{QDate(2024, 3, 5), QTime(13, 5, 1)};

    static ExhaustReport Vehicle()
    {
        ExhaustReport r;
        r.OrgLine1 = u"ООО «Станция»"_s;
        r.OrgLine2 = B(18) + u"www.station.example"_s;
        return r;
    }
};

} // namespace

TEST_F(ExhaustReportTest, FreshReportIsTheBlankProtocolLineByLine)
{
    ExhaustReport report = Vehicle();
    report.Decision1 = u"ГОДЕН"_s;
    ReportCells cells;
    cells[0][0] = u"1.23"_s;
    ClearReportCells(cells, report);
    EXPECT_EQ(report.Decision1, u"________"_s);
    EXPECT_EQ(report.OrgLine1, u"ООО «Станция»"_s);

    const QString empty = B(7) + B(6) + B(7) + B(6);
    const QStringList expected = {
        u""_s,
        u""_s,
        B(5) + u"ООО «Станция»"_s,
        B(3) + B(18) + u"www.station.example"_s,
        u""_s,
        u"       Дата: 05.03.2024    Время: 13:05:01    Подпись:"_s,
        u"   № автомобиля: "_s + B(17) + u"Марка: "_s,
        u"       Владелец: "_s + B(17) + u"  VIN: "_s,
        B(22),
        u""_s,
        u"                Результаты анализа выхлопных газов."_s,
        B(11) + QString(40, u'_'),
        u"           Параметр"_s + B(7) + u"  Nмин."_s + B(7) + u" Nпов."_s,
        u""_s,
        u"           CO,   %  "_s + empty,
        u"           CH, ppm  "_s + empty,
        u"           CO2,  %  "_s + empty,
        u"           O2,   %  "_s + empty,
        u"           N,об/мин "_s + empty,
        u"           Lambda   "_s + empty + u"        Решение:"_s,
        u"           NOx,ppm  "_s + empty,
        u"           Тмас,град"_s + empty + B(8) + u"________"_s,
        u""_s,
    };
    const QStringList built = BuildExhaustReport(report, cells, false, now);
    ASSERT_EQ(built.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(built[i], expected[i]) << "line " << i;
}

TEST_F(ExhaustReportTest, PiecesStandInTheirColumns)
{
    ReportCells cells;
    ExhaustReport scratch;
    ClearReportCells(cells, scratch);
    cells[0][0] = u"12.345"_s;
    cells[1][0] = u"1"_s;
    cells[0][7] = u"95"_s;

    // Columns from 1 in the comments; indices from 0 in the code.
    const struct {
        QString number;
        qsizetype markAt; // where "Марка: " starts
    } cases[] = {
        {u""_s, 34},
        {u"  А123ВС77  "_s, 34},         // trimmed first
        {u"АБВГДЕЖЗИК12345"_s, 34},      // the 15 the dialog accepts: column 35
        {u"АБВГДЕЖЗИК123456"_s, 34},     // still a blank before "Марка: "
        {u"АБВГДЕЖЗИК1234567890"_s, 37}, // longer texts push it on
    };
    for (const auto& c : cases) {
        ExhaustReport report = Vehicle();
        report.VehicleNumber = c.number;
        report.Owner = c.number;
        report.Make = u"Лада"_s;
        report.Vin = u"XTA21099"_s;
        report.Decision1 = u"НА ДОРАБОТКУ"_s;
        const QStringList lines = BuildExhaustReport(report, cells, false, now);
        EXPECT_EQ(lines[6].indexOf(u"Марка: "), c.markAt) << c.number.toStdString();
        EXPECT_EQ(lines[7].indexOf(u"  VIN: "), c.markAt) << c.number.toStdString();
        EXPECT_EQ(lines[6].mid(17, c.markAt - 17).trimmed(), c.number.trimmed());
        EXPECT_TRUE(lines[6].endsWith(u"Марка: Лада"));
        EXPECT_TRUE(lines[7].endsWith(u"  VIN: XTA21099"));
        // The header texts end where the cells end: columns 33 and 46.
        EXPECT_EQ(lines[12].mid(26, 7), u"  Nмин.");
        EXPECT_EQ(lines[12].mid(40, 6), u" Nпов.");
        EXPECT_EQ(lines[14].mid(27, 6), u"12.345");
        EXPECT_EQ(lines[14].mid(40, 6), u"1     ");
        EXPECT_EQ(lines[21].mid(27, 6), u"95    ");
        EXPECT_EQ(lines[21].mid(54), u"НА ДОРАБОТКУ");
    }
}

TEST_F(ExhaustReportTest, OverlongTextsAreCutAndLineBreaksCannotShiftTheLayout)
{
    ExhaustReport report = Vehicle();
    report.Make = QString(100, u'М');
    report.Additional = u"первая\r\nвторая"_s;
    report.Decision1 = u"НЕ ГОДЕН И ЕЩЕ ЧТО-ТО"_s;
    ReportCells cells;
    cells[0][3] = u"1234567\n9"_s;

    const QStringList lines = BuildExhaustReport(report, cells, false, now);
    ASSERT_EQ(lines.size(), 23);
    for (const QString& line : lines)
        EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << line.toStdString();
    EXPECT_EQ(lines[6].mid(41), QString(64, u'М'));
    EXPECT_EQ(lines[8], B(22) + u"первая  вторая"_s);
    EXPECT_EQ(lines[17].mid(27, 6), u"123456");
    EXPECT_EQ(lines[21].mid(54), u"НЕ ГОДЕН И Е");
}

TEST_F(ExhaustReportTest, RepeatedAnalysisFollowsLine22OnlyWhileShown)
{
    ExhaustReport report = Vehicle();
    report.Decision1 = u"НЕ ГОДЕН"_s;
    report.Decision2 = u"ГОДЕН"_s;
    ReportCells cells;
    ExhaustReport scratch;
    ClearReportCells(cells, scratch);
    for (int row = 0; row < ReportRows; ++row) {
        cells[2][row] = u"2-%1"_s.arg(row);
        cells[3][row] = u"3-%1"_s.arg(row);
    }

    const QStringList single = BuildExhaustReport(report, cells, false, now);
    ASSERT_EQ(single.size(), 23);

    const QStringList both = BuildExhaustReport(report, cells, true, now);
    ASSERT_EQ(both.size(), 35); // no line after 34
    EXPECT_EQ(both.mid(0, 23), single);
    EXPECT_EQ(both[23], u"                Результаты повторного анализа."_s);
    EXPECT_EQ(both[24], single[11]);
    EXPECT_EQ(both[25], single[12]);
    EXPECT_EQ(both[26], u""_s);
    for (int row = 0; row < ReportRows; ++row) {
        const QString& line = both[27 + row];
        EXPECT_EQ(line.left(20), single[14 + row].left(20)) << row;
        EXPECT_EQ(line.mid(20, 26), B(7) + u"2-%1   "_s.arg(row) + B(7) + u"3-%1   "_s.arg(row));
    }
    EXPECT_EQ(both[32].mid(46), u"        Решение:"_s);
    EXPECT_EQ(both[34].mid(46), B(8) + u"ГОДЕН"_s);
    EXPECT_EQ(both[21].mid(46), B(8) + u"НЕ ГОДЕН"_s);
}

TEST_F(ExhaustReportTest, TwelveUnderscoresStandForNoDecision)
{
    // The dialog's lists: item 0 shows 12 underscores and stores 8.
    const struct {
        int item;
        QString decision;
    } items[] = {{0, u"________"_s}, {1, u"ГОДЕН"_s}, {2, u"НЕ ГОДЕН"_s}, {3, u"НА ДОРАБОТКУ"_s}};
    for (const auto& c : items) {
        EXPECT_EQ(DecisionOfItem(c.item), c.decision);
        EXPECT_EQ(DecisionItem(c.decision), c.item);
    }
    EXPECT_EQ(DecisionItems[0], u"____________");
    EXPECT_EQ(DecisionItem(u"____________"), 0);
    EXPECT_EQ(DecisionItem(u"годен"), 0); // anything else shows item 0
    EXPECT_EQ(DecisionOfItem(4), u"________"_s);
    EXPECT_EQ(DecisionOfItem(-1), u"________"_s);

    ExhaustReport report = Vehicle();
    report.Decision1 = DecisionOfItem(0);
    ReportCells cells;
    QStringList lines = BuildExhaustReport(report, cells, true, now);
    EXPECT_EQ(lines[21].mid(54), u"________"_s);

    // A report whose decisions carry the list's 12 underscores (or none at all) reads back as no
    // decision.
    lines[21] = lines[21].left(54) + u"____________"_s;
    lines[34] = lines[34].left(54);
    ExhaustReport read;
    read.Decision1 = read.Decision2 = u"ГОДЕН"_s;
    ParseExhaustReport(lines, read, cells);
    EXPECT_EQ(read.Decision1, u"________"_s);
    EXPECT_EQ(read.Decision2, u"________"_s);
}

TEST_F(ExhaustReportTest, AnyTextParsesIntoFieldsWithinTheirLengths)
{
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char((i * 7919) % 256));
    QByteArray longLines;
    for (int i = 0; i < 40; ++i)
        longLines += QByteArray(100000, char('A' + i % 26)) + "\r\n";
    QByteArray utf8Report;
    {
        ExhaustReport r = Vehicle();
        r.VehicleNumber = r.Owner = r.Make = r.Vin = r.Additional = u"ЖЖЖЖЖЖЖЖЖЖЖЖЖЖЖ"_s;
        ReportCells cells;
        cells[0].fill(u"ЖЖЖЖЖЖ"_s);
        for (const QString& line : BuildExhaustReport(r, cells, true, now))
            utf8Report += line.toUtf8() + "\n"; // another code page: wider, so columns shift
    }
    const struct {
        const char* name;
        QStringList lines;
    } inputs[] = {
        {"empty", {}},
        {"short", Text1251::SplitLines("one\r\ntwo\r\nthree")},
        {"binary", Text1251::SplitLines(binary)},
        {"long lines", Text1251::SplitLines(longLines)},
        {"utf-8", Text1251::SplitLines(utf8Report)},
        {"line breaks inside lines",
         QStringList(40, u"\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r"_s)},
    };
    for (const auto& input : inputs) {
        ExhaustReport report = Vehicle();
        ReportCells cells;
        cells[2].fill(u"kept"_s);
        cells[3].fill(u"kept"_s);
        ParseExhaustReport(input.lines, report, cells);

        for (const QString* text :
             {&report.VehicleNumber, &report.Owner, &report.Make, &report.Vin, &report.Additional})
            EXPECT_LE(text->size(), 15) << input.name;
        for (const QString* text : {&report.Decision1, &report.Decision2})
            EXPECT_LE(text->size(), 12) << input.name;
        for (int column = 0; column < 2; ++column)
            for (const QString& cell : cells[column])
                EXPECT_LE(cell.size(), 6) << input.name;
        EXPECT_EQ(report.OrgLine1, Vehicle().OrgLine1) << input.name;
        EXPECT_EQ(report.OrgLine2, Vehicle().OrgLine2) << input.name;
        EXPECT_EQ(cells[2][0], u"kept"_s) << input.name;
        EXPECT_EQ(cells[3][7], u"kept"_s) << input.name;
        for (const QString& line : BuildExhaustReport(report, cells, true, now))
            EXPECT_FALSE(line.contains(u'\n') || line.contains(u'\r')) << input.name;
    }

    // Nothing to read: nothing is kept from before.
    ExhaustReport report = Vehicle();
    report.VehicleNumber = u"А123ВС"_s;
    report.Decision2 = u"ГОДЕН"_s;
    ReportCells cells;
    cells[1][4] = u"800"_s;
    ParseExhaustReport({}, report, cells);
    EXPECT_TRUE(report.VehicleNumber.isEmpty());
    EXPECT_EQ(report.Decision2, u"________"_s);
    EXPECT_TRUE(cells[1][4].isEmpty());
}
